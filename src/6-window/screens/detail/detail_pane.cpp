/*
 * Switches between two stacked pages: an invitation when nothing is selected, and a scrolling page
 * for the selected result. The constructor builds both pages once; refresh then sets captions,
 * reads the selection from the shared state and has _show fill the existing widgets, so a new
 * selection creates none. The captions decide how much width the buttons need, so both refresh and
 * a resize go through _placeButtons, which picks a row or a stack. Open and copy read the
 * selection again when pressed and build the address with the same _address that the page shows.
 */
#include "screens/detail/detail_pane.h"

#include "app_localizations.h"
#include "app_state.h"
#include "controls/elided_text.h"
#include "controls/orrel_mark.h"
#include "controls/plain_scroll_area.h"
#include "controls/push_button.h"
#include "controls/section_label.h"
#include "controls/status_dot.h"
#include "controls/transient_line.h"
#include "screens/detail/detail_parts.h"
#include "screens/results/results_model.h"
#include "theme/app_style.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "verdicts.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace tarnwick {

namespace {

constexpr int sidePad = 22;
constexpr int buttonGap = 8;
constexpr int markSize = 40;

QLabel* label(QWidget* parent, const TextStyle& style, bool wrap = false) {
    auto* label = new QLabel(parent);
    applyTextStyle(label, style);
    // Set explicitly because QLabel otherwise guesses the format, and a handle that looks like
    // HTML would be rendered as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

}  // namespace

QString _elapsed(std::chrono::microseconds duration) {
    // Whole milliseconds, rounded down: 999,999 microseconds give 999 and stay in milliseconds,
    // while 1,000,000 give 1000 and go over to seconds.
    const qint64 ms = duration.count() / 1000;
    if (ms >= 1000) {
        // Tenths of a second, rounded half up in whole numbers: no binary fraction decides.
        const qint64 tenths = (ms + 50) / 100;
        // With 12,345 ms, tenths is 12,395 / 100 = 123, passed on as 12 and 3; with 1,950 ms it is
        // 20, so the carry gives 2 and 0.
        return PaneTexts().seconds(tenths / 10, int(tenths % 10));
    }
    return PaneTexts().milliseconds(ms);
}

QString _checkTime(TimePoint checkedAt) {
    const qint64 ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(checkedAt.time_since_epoch()).count();
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms), PaneTexts().checkTimePattern());
}

// Interpolates between the two window widths; the clamp keeps the result from 240 to 320 for any
// window. A window of 1100 gives over = 76 and 240 + 80 * 76 / 176 = 274. Multiplying before the
// division matters, since 76 / 176 alone is 0 in whole numbers.
int DetailPane::widthIn(int windowWidth) {
    const int over = std::clamp(windowWidth - narrowWindow, 0, roomyWindow - narrowWindow);
    return narrowPaneWidth + (paneWidth - narrowPaneWidth) * over / (roomyWindow - narrowWindow);
}

// Adds up both side margins, both buttons, the gap, the copy button's two spare pixels and a
// scroll bar. _placeButtons compares the pane's width with this sum, so a change to the margins,
// the gap or the spare pixels elsewhere must be made here as well.
int DetailPane::leastWidth() const {
    // The details scroll: their scroll bar may take its width too.
    return 2 * sidePad + _openButton->sizeHint().width() + buttonGap +
           _copyButton->sizeHint().width() + 2 + TarnwickStyle::scrollBarWidth;
}

// Stacked, only the wider of the two buttons counts and the gap between them drops out. With short
// captions the sum can fall under 200, and then narrowestWidth holds.
int DetailPane::leastStackedWidth() const {
    return std::max(narrowestWidth, 2 * sidePad +
                                        std::max(_openButton->sizeHint().width(),
                                                 _copyButton->sizeHint().width() + 2) +
                                        TarnwickStyle::scrollBarWidth);
}

void DetailPane::_placeButtons() {
    const bool stacked = width() < leastWidth();
    const auto direction = stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (_buttons->direction() != direction) {
        _buttons->setDirection(direction);
    }
    // Two pixels of room: at exactly its text's width the caption is cut with an ellipsis.
    // Stacked, it is as wide as Open profile above it.
    _copyButton->setExpand(stacked);
    // setFixedWidth in the other branch sets minimum and maximum alike, so going back to a stack
    // has to lift the maximum again, or the button would stay at its caption's width.
    if (stacked) {
        _copyButton->setMinimumWidth(_copyButton->sizeHint().width() + 2);
        _copyButton->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        _copyButton->setFixedWidth(_copyButton->sizeHint().width() + 2);
    }
}

void DetailPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _placeButtons();
}

DetailPane::DetailPane(AppState& state, QWidget* parent) : QWidget(parent), _state(state) {
    setObjectName(QStringLiteral("detailPane"));
    setFixedWidth(paneWidth);
    _stack = new QStackedLayout(this);
    // Both pages must exist before the refresh at the end, which writes to the empty page's labels
    // and the details page's buttons even when nothing is selected.
    _empty = _buildEmpty();
    _details = _buildDetails();
    _stack->addWidget(_empty);
    _stack->addWidget(_details);
    _copied.setSingleShot(true);
    _copied.setInterval(copiedMs);
    connect(&_copied, &QTimer::timeout, this, [this] {
        // The line may show another message by now; only ours goes.
        if (_line && _line->isVisible() && _line->text() == PaneTexts().copied()) {
            _line->hide();
        }
    });
    refresh();
}

QWidget* DetailPane::_buildEmpty() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("paneEmpty"));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(28, 24, 28, 24);
    outer->addStretch(1);
    outer->addWidget(new OrrelMark(markSize, paletteColor(PaletteRole::line), page), 0,
                     Qt::AlignHCenter);
    outer->addSpacing(14);
    _emptyTitle = label(page, sans(14, paletteColor(PaletteRole::muted), QFont::DemiBold));
    _emptyTitle->setAlignment(Qt::AlignHCenter);
    _emptyHint = label(page, sans(12, paletteColor(PaletteRole::faint)), true);
    _emptyHint->setAlignment(Qt::AlignHCenter);
    outer->addWidget(_emptyTitle);
    outer->addSpacing(6);
    outer->addWidget(_emptyHint);
    outer->addStretch(1);
    return page;
}

// Builds the details column and returns the scroll area around it, so _details is the scroll area
// and not the column. Captions stay empty here; refresh and _show supply them.
QWidget* DetailPane::_buildDetails() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(sidePad, 20, sidePad, 22);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    _dot = new StatusDot(paletteColor(PaletteRole::faint), false, 8, content);
    _verdict = label(content, sans(11, paletteColor(PaletteRole::text), QFont::Bold, 1.0));
    _category = label(content, sans(11, paletteColor(PaletteRole::faint), QFont::DemiBold, 1.0));
    _category->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(_dot, 0, Qt::AlignVCenter);
    top->addWidget(_verdict, 0, Qt::AlignVCenter);
    top->addStretch(1);
    top->addWidget(_category, 0, Qt::AlignVCenter);
    column->addLayout(top);
    column->addSpacing(14);

    // One line, cut with an ellipsis: a long one-word name would widen the column and push the
    // buttons out of the pane.
    _site = new ElidedText(content);
    applyTextStyle(_site, display(22));
    _site->setTextFormat(Qt::PlainText);
    column->addWidget(_site);
    column->addSpacing(6);
    _handle = label(content, mono(13, paletteColor(PaletteRole::muted)));
    _handle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(_handle);
    column->addSpacing(18);

    auto* buttons = new QBoxLayout(QBoxLayout::LeftToRight);
    _buttons = buttons;
    buttons->setSpacing(buttonGap);
    _openButton = new PushButton(QString(), ButtonTone::primary, content);
    _openButton->setGlyph(Glyph::northEastArrow);
    _openButton->setExpand(true);
    _openButton->setOnPressed([this] { _open(); });
    _copyButton = new PushButton(QString(), ButtonTone::outline, content);
    _copyButton->setCompact(true);
    _copyButton->setOnPressed([this] { _copy(); });
    buttons->addWidget(_openButton, 1);
    buttons->addWidget(_copyButton, 0);
    column->addLayout(buttons);
    column->addSpacing(24);

    _section = new SectionLabel(QString(), content);
    column->addWidget(_section);
    column->addSpacing(10);
    _added = new DetailLine(false, content);
    _status = new DetailLine(true, content);
    _time = new DetailLine(true, content);
    _checked = new DetailLine(false, content);
    _handleLine = new DetailLine(true, content);
    // Lines of a manual row are hidden; a layout's spacing leaves no gap for them.
    auto* metas = new QVBoxLayout;
    metas->setSpacing(8);
    // The order here is the order on screen. _added and the three request lines are not shown
    // together; _show picks by verdict.
    for (DetailLine* meta : {_added, _status, _time, _checked, _handleLine}) {
        metas->addWidget(meta);
    }
    column->addLayout(metas);
    column->addSpacing(24);

    _detection = new SectionLabel(QString(), content);
    column->addWidget(_detection);
    column->addSpacing(8);
    _rule = label(content, sans(13), true);
    column->addWidget(_rule);
    _siteCheckNote = label(content, sans(12, paletteColor(PaletteRole::amber)), true);
    _siteCheckNote->setObjectName(QStringLiteral("paneSiteCheck"));
    column->addSpacing(6);
    column->addWidget(_siteCheckNote);
    column->addSpacing(22);

    _profile = new SectionLabel(QString(), content);
    column->addWidget(_profile);
    column->addSpacing(8);
    auto* address = new QVBoxLayout;
    address->setSpacing(8);
    _url = new SelectableText(mono(12), content);
    address->addWidget(_url);
    _failure = new SelectableText(mono(11, paletteColor(PaletteRole::faint)), content);
    address->addWidget(_failure);
    column->addLayout(address);
    column->addSpacing(22);

    _explain = new ExplainBox(content);
    column->addWidget(_explain);
    column->addStretch(1);

    QScrollArea* scroll = plainScrollArea(content, this);
    scroll->setObjectName(QStringLiteral("paneDetails"));
    return scroll;
}

bool DetailPane::showsDetails() const {
    return _stack->currentWidget() == _details;
}

void DetailPane::refresh() {
    const PaneTexts texts;
    _emptyTitle->setText(texts.emptyTitle());
    _emptyHint->setText(texts.emptyHint());
    // Also while nothing is selected: the pane's least width follows these captions.
    _openButton->setLabel(texts.openProfile());
    _copyButton->setLabel(texts.copy());
    _placeButtons();
    const std::optional<ScanResult>& result = _state.selection().selectedResult();
    if (!result) {
        _stack->setCurrentWidget(_empty);
        return;
    }
    _show(*result);
    _stack->setCurrentWidget(_details);
}

// Rewrites the page's texts for the given result, also in lines that do not apply, and hides those
// afterwards. The widgets are reused, so a field left out here would go on showing the previous
// result.
void DetailPane::_show(const ScanResult& result) {
    const PaneTexts texts;
    const QColor colour = paletteColor(verdictColor(result.verdict));
    const bool manual = result.verdict == Verdict::manual;

    _dot->setColor(colour);
    _dot->setHollow(result.verdict == Verdict::skipped);
    _verdict->setText(verdictLabel(result.verdict).toUpper());
    applyTextStyle(_verdict, sans(11, colour, QFont::Bold, 1.0));
    _category->setText(
        categoryDisplayName(_state.catalog(), result.site->category(), _state.locale()).toUpper());
    _site->setText(result.site->name());
    _site->setToolTip(result.site->name());
    _handle->setText(texts.handle(result.handle));

    // A manual row has no request to report: it shows its time in _added, and the status, duration
    // and checked lines are hidden below.
    _section->setCaption(manual ? texts.manualCheck() : texts.request());
    const QString checkTime = _checkTime(result.checkedAt);
    _added->set(texts.added(), checkTime);
    _added->setVisible(manual);
    _status->set(texts.httpStatus(),
                 result.code ? QString::number(*result.code) : texts.noStatus());
    _time->set(texts.time(), _elapsed(result.elapsed));
    _checked->set(texts.checked(), checkTime);
    for (DetailLine* meta : {_status, _time, _checked}) {
        meta->setVisible(!manual);
    }
    _handleLine->set(texts.handleLabel(), texts.handle(result.handle));

    _detection->setCaption(texts.detection());
    _rule->setText(ruleLabel(result.rule));
    _siteCheckNote->setText(_siteCheckText(result));
    _siteCheckNote->setVisible(!_siteCheckNote->text().isEmpty());
    _profile->setCaption(texts.profileUrl());
    _url->setText(_address(result));
    // A read-only field is read by its name, then its text: the caption says what the text is.
    _url->setAccessibleName(texts.profileUrl());
    _failure->setText(result.detail.value_or(QString()));
    _failure->setVisible(result.detail.has_value());
    _explain->set(verdictNote(result.verdict), colour);
}

// Looks up the site's health entry and words a note for two states only, a false positive or a
// broken rule. No site, no entry or another state gives an empty string, which makes _show hide
// the label.
QString DetailPane::_siteCheckText(const ScanResult& result) const {
    const SiteHealthEntry* entry =
        result.site ? _state.siteChecks().siteHealthOf(*result.site) : nullptr;
    if (!entry ||
        (entry->health != SiteHealth::falsePositive && entry->health != SiteHealth::ruleBroken)) {
        return {};
    }
    const SitesTexts texts;
    const QLocale locale;
    const qint64 ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(entry->checkedAt.time_since_epoch())
            .count();
    const QString date =
        locale.toString(QDateTime::fromMSecsSinceEpoch(ms).date(), texts.checkDatePattern());
    QString text = entry->health == SiteHealth::falsePositive ? texts.falsePositiveNote(date)
                                                              : texts.ruleBrokenNote(date);
    // An entry older than siteHealthLifetime keeps its note and gets an addition about its age;
    // exactly at the limit it does not yet.
    if (nowMicros() - entry->checkedAt > siteHealthLifetime) {
        text += QLatin1Char(' ') + texts.staleNote();
    }
    return text;
}

// Turns a CatalogError into an empty string, so the address field stays blank and the exception
// does not travel up through a Qt event handler, where a button press arrives.
QString DetailPane::_address(const ScanResult& result) const {
    try {
        return result.site->profileUri(result.handle).toString();
    } catch (const CatalogError&) {
        return {};
    }
}

void DetailPane::_open() {
    if (const std::optional<ScanResult>& result = _state.selection().selectedResult()) {
        openExternally(this, _address(*result), {}, _opener);
    }
}

void DetailPane::_copy() {
    const std::optional<ScanResult>& result = _state.selection().selectedResult();
    if (!result) {
        return;
    }
    QGuiApplication::clipboard()->setText(_address(*result));
    if (TransientLine* line = _messageLine()) {
        line->showText(PaneTexts().copied());
        // Starting a running timer restarts it: a second press 1.5 s after the first moves the
        // timeout to 3.5 s.
        _copied.start();
    }
}

TransientLine* DetailPane::_messageLine() {
    // _line is a QPointer: it turns null when the message line is destroyed, and the next call
    // then searches afresh.
    if (_line) {
        return _line;
    }
    // The window's own message line when there is one, so that messages never overlap.
    QWidget* top = window();
    // Searched on first use and not in the constructor, since window() gives the pane itself until
    // it has been put into a window. The search matches any QLabel with this object name, so the
    // cast confirms the real type.
    for (QLabel* candidate : top->findChildren<QLabel*>(QStringLiteral("transientLine"))) {
        if (auto* line = dynamic_cast<TransientLine*>(candidate)) {
            _line = line;
            return _line;
        }
    }
    _line = new TransientLine(top);
    return _line;
}

void DetailPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), paletteColor(PaletteRole::surface));
    // Drawn after the fill, which would cover it: a one-pixel line down the left edge.
    painter.fillRect(QRect(0, 0, 1, height()), paletteColor(PaletteRole::line));
}

}  // namespace tarnwick
