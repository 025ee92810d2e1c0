/*
 * Mirrors AppState in a fixed-width column and sends the user's actions back to it. The
 * constructor builds the widgets once and ends in refresh(), which reads the state anew and
 * updates header, rows, scope and actions. Only the open tab's rows are brought up to date. Rows
 * are kept by handle in a hash and reused: each pass collects the wanted rows in order, lets
 * dropRows() retire the others, and has arrange() bring the layout and the Tab order in line.
 */
#include "screens/rail/batch_rail.h"

#include "app_localizations.h"
#include "app_state.h"
#include "controls/choice_chip.h"
#include "controls/elided_text.h"
#include "controls/glyph_mark.h"
#include "controls/h_line.h"
#include "controls/icon_button.h"
#include "controls/orrel_mark.h"
#include "controls/plain_scroll_area.h"
#include "controls/push_button.h"
#include "controls/section_label.h"
#include "controls/thin_progress.h"
#include "screens/rail/entry_look.h"
#include "screens/rail/entry_row.h"
#include "screens/rail/history_row.h"
#include "screens/rail/rail_accessible.h"
#include "screens/shell/scan_start.h"
#include "theme/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tarnwick {

namespace {

constexpr int sidePad = 14;

// A vertically scrolling column of rows on the rail's own background; rows are added in
// order and a stretch keeps them at the top.
QScrollArea* rowScroller(QWidget* parent, QVBoxLayout*& column) {
    auto* content = new QWidget;
    column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    return plainScrollArea(content, parent);
}

// Tab goes from `previous` to `next`.
void placeAfter(QWidget* previous, QWidget* next) {
    if (previous->nextInFocusChain() != next) {
        QWidget::setTabOrder(previous, next);
    }
}

// Makes Tab go from `before` through `stops` in this order. Each move is a walk of the window's
// whole focus chain, and new rows are born at its end, behind every other control of the window:
// moving thousands of pasted rows one by one took seconds. When the rows already follow one
// another, the few other controls found between them move behind the last row instead.
void orderTabStops(QWidget* before, const QList<QWidget*>& stops) {
    QHash<QWidget*, qsizetype> wanted;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        wanted.insert(stops[i], i);
    }
    QList<QWidget*> between;
    QList<QWidget*> sinceLastStop;
    qsizetype next = 0;
    // The chain is circular, so the walk ends after one lap, or as soon as the last stop has been
    // met; controls behind the last row are not looked at or moved.
    for (QWidget* w = before->nextInFocusChain(); w != before && next < stops.size();
         w = w->nextInFocusChain()) {
        const auto found = wanted.constFind(w);
        if (found == wanted.cend()) {
            if (w->focusPolicy() & Qt::TabFocus) {
                sinceLastStop << w;
            }
            continue;
        }
        // A stop out of turn, such as the third row ahead of the second, means the rows don't
        // follow one another yet.
        if (*found != next) {
            break;
        }
        between << sinceLastStop;
        sinceLastStop.clear();
        ++next;
    }
    // The slow way: each stop is put behind the one before it, and placeAfter() skips pairs that
    // are already neighbours.
    if (next < stops.size()) {
        QWidget* previous = before;
        for (QWidget* stop : stops) {
            placeAfter(previous, stop);
            previous = stop;
        }
        return;
    }
    // The quick way. With the chain before, A, x, B, y and the stops A and B, `between` holds x
    // alone, and moving it behind B gives before, A, B, x, y.
    QWidget* previous = stops.isEmpty() ? before : stops.last();
    for (QWidget* w : between) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// Puts the rows into the column in this order, touching the layout only when it differs.
// Tab reaches the rows where they are shown, after `before` and ahead of the scope, instead of
// at the end of the window where a widget created later would land.
void arrange(QVBoxLayout* column, const QList<QWidget*>& rows, QWidget* before) {
    const int shown = column->count() - 1;  // the last item is the stretch
    int kept = 0;
    // Counts the leading rows already in place. With A, B, C shown and A, C wanted, kept is 1: B
    // and C leave the layout and C is inserted again at 1.
    while (kept < shown && kept < rows.size() && column->itemAt(kept)->widget() == rows[kept]) {
        ++kept;
    }
    if (kept == shown && kept == rows.size()) {
        return;
    }
    // Showing a row in a visible column lays out the whole column again: with the layout off
    // until every row is in, thousands of new rows cost one layout instead of one each.
    column->setEnabled(false);
    while (column->count() - 1 > kept) {
        // Deletes the layout item only; the row widget lives on, to be inserted again below or
        // deleted by dropRows().
        delete column->takeAt(kept);
    }
    for (int i = kept; i < rows.size(); ++i) {
        // Index i lies ahead of the stretch, which thus stays the last item; the counts above and
        // in entryRows() rely on that.
        column->insertWidget(i, rows[i]);
        rows[i]->show();
    }
    column->setEnabled(true);
    column->activate();
    // The rows, each followed by its own buttons.
    QList<QWidget*> stops;
    for (QWidget* row : rows) {
        stops << row;
        for (QWidget* inner : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Hidden buttons count too, since the focus policy doesn't depend on visibility: a
            // button that appears later already has its place.
            if (inner->focusPolicy() & Qt::TabFocus) {
                stops << inner;
            }
        }
    }
    orderTabStops(before, stops);
}

// Rows whose entry has gone: hidden now, deleted once the event that removed them is over
// (a row's own button may have started the removal).
template <typename Row>
void dropRows(QHash<QString, Row*>& rows, const QHash<QString, Row*>& kept) {
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if (!kept.contains(it.key())) {
            it.value()->hide();
            it.value()->deleteLater();
        }
    }
    // A dropped handle is forgotten at once, so if it comes back before the deferred delete it
    // gets a new row, not the dying one.
    rows = kept;
}

QLabel* textLabel(QWidget* parent, const TextStyle& style) {
    auto* label = new QLabel(parent);
    applyTextStyle(label, style);
    return label;
}

}  // namespace

BatchRail::BatchRail(AppState& state, QWidget* parent)
    : QWidget(parent),
      _state(state),
      _tabs(int(state.queue().batch().size()), int(state.history().entries().size())) {
    registerRailAccessibility();
    setObjectName(QStringLiteral("batchRail"));
    _moreRows.setSingleShot(true);
    _moreRows.setInterval(0);
    // The tab may have changed since the timer was started, and _refreshBatchRows() would bring
    // the batch list to the front over the history. Returning to the batch tab refreshes its rows
    // anyway.
    connect(&_moreRows, &QTimer::timeout, this, [this] {
        if (_tabs.tab() == RailTab::batch) {
            _refreshBatchRows();
        }
    });
    setFixedWidth(railWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_buildHeader());
    layout->addWidget(new HLine(paletteColor(PaletteRole::line), this));

    _lists = new QStackedWidget(this);
    _batchScroll = rowScroller(_lists, _batchColumn);
    _historyScroll = rowScroller(_lists, _historyColumn);
    _emptyBatch = _buildNotice(new OrrelMark(40, paletteColor(PaletteRole::line)), _emptyBatchTitle,
                               _emptyBatchHint);
    _emptyHistory =
        _buildNotice(new GlyphMark(Glyph::historyClock, 48, paletteColor(PaletteRole::faint)),
                     _emptyHistoryTitle, _emptyHistoryHint);
    _lists->addWidget(_batchScroll);
    _lists->addWidget(_emptyBatch);
    _lists->addWidget(_historyScroll);
    _lists->addWidget(_emptyHistory);
    layout->addWidget(_lists, 1);

    layout->addWidget(new HLine(paletteColor(PaletteRole::line), this));
    layout->addWidget(_buildScope());
    layout->addWidget(new HLine(paletteColor(PaletteRole::line), this));
    layout->addWidget(_buildActions());
    // Comes last because it writes to the widgets built above, whose captions are empty until
    // then.
    refresh();
}

QWidget* BatchRail::_buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(4);
    _batchTab = new RailTabButton(header);
    _batchTab->setAction([this] { selectTab(RailTab::batch); });
    _historyTab = new RailTabButton(header);
    _historyTab->setAction([this] { selectTab(RailTab::history); });
    // Has neither name nor action yet: _refreshHeader() sets both, as the action depends on the
    // open tab.
    _clear =
        new IconButton(Glyph::wasteBin, QString(), 26, paletteColor(PaletteRole::muted), header);
    _clear->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(_batchTab);
    row->addWidget(_historyTab);
    row->addStretch(1);
    row->addWidget(_clear);
    // The header keeps its height when the clear button is hidden.
    header->setFixedHeight(48);
    return header;
}

// Hands the two labels back through title and hint so that refreshes can set their texts. The mark
// arrives without a parent and belongs to the notice from here on. Stretches of 1 above and 2
// below put the block above the middle: 300 spare pixels split into 100 and 200. _lists must exist
// by now, as it is the notice's parent.
QWidget* BatchRail::_buildNotice(QWidget* mark, QLabel*& title, QLabel*& hint) {
    auto* notice = new QWidget(_lists);
    auto* column = new QVBoxLayout(notice);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addStretch(1);
    mark->setParent(notice);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    title = textLabel(notice, sans(13, paletteColor(PaletteRole::muted)));
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    hint = textLabel(notice, sans(11.5, paletteColor(PaletteRole::faint)));
    hint->setAlignment(Qt::AlignHCenter);
    hint->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(hint);
    column->addStretch(2);
    return notice;
}

QWidget* BatchRail::_buildScope() {
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(sidePad, 12, sidePad, 12);
    column->setSpacing(8);
    _scopeLabel = new SectionLabel(QString(), section);
    column->addWidget(_scopeLabel);
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    _core = new ScopeChoice(section);
    _all = new ScopeChoice(section);
    for (ScopeChoice* chip : {_core, _all}) {
        // Ignoring the captions' widths lets the equal stretch factors alone share the row: (272 -
        // 2 * 14 - 6) / 2 = 119 pixels each, in either language.
        chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(chip, 1);
    }
    column->addLayout(row);
    return section;
}

QWidget* BatchRail::_buildActions() {
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(sidePad, 12, sidePad, 14);
    column->setSpacing(10);

    _scan = new PushButton(QString(), ButtonTone::primary, section);
    _scan->setGlyph(Glyph::radar);
    _scan->setExpand(true);
    column->addWidget(_scan);

    _running = new QWidget(section);
    auto* running = new QVBoxLayout(_running);
    running->setContentsMargins(0, 0, 0, 0);
    running->setSpacing(8);
    _progress = new ThinProgress(_running);
    running->addWidget(_progress);
    auto* counts = new QHBoxLayout();
    counts->setSpacing(8);
    _scanned = new ElidedText(_running);
    applyTextStyle(_scanned, mono(11, paletteColor(PaletteRole::muted)));
    _runningHandle = new ElidedText(_running);
    applyTextStyle(_runningHandle, mono(11, paletteColor(PaletteRole::faint)));
    _runningHandle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    counts->addWidget(_scanned, 0);
    counts->addWidget(_runningHandle, 1);
    running->addLayout(counts);
    _stop = new PushButton(QString(), ButtonTone::danger, _running);
    _stop->setExpand(true);
    _stop->setOnPressed([this] { _state.queue().stop(); });
    running->addWidget(_stop);
    column->addWidget(_running);
    return section;
}

// Refreshes at once, because a tab's rows aren't updated while the other tab is open.
void BatchRail::selectTab(RailTab tab) {
    _tabs.select(tab);
    refresh();
}

void BatchRail::refresh() {
    // Goes first, since the steps below ask _tabs for the open tab.
    _tabs.follow(int(_state.queue().batch().size()));
    _refreshHeader();
    if (_tabs.tab() == RailTab::batch) {
        _refreshBatchRows();
    } else {
        _refreshHistoryRows();
    }
    _refreshScope();
    _refreshActions();
}

void BatchRail::_refreshHeader() {
    const RailTexts texts;
    const bool onBatch = _tabs.tab() == RailTab::batch;
    _batchTab->setCaption(texts.batchTab(), QString::number(_state.queue().batch().size()));
    _batchTab->setSelected(onBatch);
    _historyTab->setCaption(texts.historyTab(), QString::number(_state.history().entries().size()));
    _historyTab->setSelected(!onBatch);

    _clear->setToolTip(texts.clear());
    _clear->setAccessibleName(texts.clear());
    if (onBatch) {
        _clear->setVisible(!_state.queue().batch().empty() && !_state.queue().scanning());
        // Replaces the action set for the other tab; one button serves both lists.
        _clear->setOnTap([this] { _state.queue().clearBatch(); });
    } else {
        _clear->setVisible(!_state.history().entries().empty());
        _clear->setOnTap([this] { _state.history().clear(); });
    }
}

// Makes at most rowsPerTurn new rows in one call. A paste of 600 handles into an empty batch shows
// 250 rows, then 500, then 600, over three turns. The handle identifies a row, so the code counts
// on each handle occurring once in the batch.
void BatchRail::_refreshBatchRows() {
    const RailTexts texts;
    _emptyBatchTitle->setText(texts.emptyBatch());
    _emptyBatchHint->setText(texts.emptyBatchHint());
    const auto& batch = _state.queue().batch();
    if (batch.empty()) {
        // arrange() isn't needed here: when the deferred deletes run, Qt takes the deleted rows'
        // items out of the column.
        dropRows(_entryRows, {});
        _lists->setCurrentWidget(_emptyBatch);
        return;
    }
    const int scopeSize = int(_state.queue().scanSites().size());
    const bool scanning = _state.queue().scanning();
    const std::optional<QString>& selected = _state.selection().selectedHandle();
    QHash<QString, EntryRow*> kept;
    QList<QWidget*> order;
    int made = 0;
    bool more = false;
    for (const BatchEntry& entry : batch) {
        EntryRow* row = _entryRows.value(entry.handle);
        if (row == nullptr) {
            if (made == rowsPerTurn) {
                more = true;
                // Goes on instead of stopping: later entries that already have rows must still
                // reach `kept`, or dropRows() would delete them.
                continue;
            }
            row = new EntryRow(_state, entry.handle, _batchColumn->parentWidget());
            ++made;
        }
        // Stands for what the look is worked out from, so entryLook() runs only when the key
        // changes. The default locale is part of it so that a language switch renews the texts.
        // Anything further that entryLook() comes to depend on must be added here, or rows keep a
        // stale look.
        const EntryRow::LookKey key{entry.status, entry.results.size(), scopeSize, QLocale()};
        if (!(row->lookKey() == key)) {
            row->setLook(entryLook(entry, scopeSize, texts), key);
        }
        row->apply(selected && *selected == entry.handle, scanning, texts);
        kept.insert(entry.handle, row);
        order << row;
    }
    dropRows(_entryRows, kept);
    // _clear is the last control of the header, so Tab goes from there into the rows.
    arrange(_batchColumn, order, _clear);
    _lists->setCurrentWidget(_batchScroll);
    if (more) {
        // Starting a timer that is already running restarts it, so several refreshes in a row
        // leave one pending turn.
        _moreRows.start();
    }
}

void BatchRail::_refreshHistoryRows() {
    const RailTexts texts;
    _emptyHistoryTitle->setText(texts.emptyHistory());
    _emptyHistoryHint->setText(texts.emptyHistoryHint());
    const std::vector<HistoryEntry> history = _state.history().entries();
    if (history.empty()) {
        dropRows(_historyRows, {});
        _lists->setCurrentWidget(_emptyHistory);
        return;
    }
    QSet<QString> inBatch;
    for (const BatchEntry& entry : _state.queue().batch()) {
        // Lower case on both sides: "Ada" in the batch marks the record "ada" as present. The set
        // spares a search through the batch for each record.
        inBatch.insert(entry.handle.toLower());
    }
    QHash<QString, HistoryRow*> kept;
    QList<QWidget*> order;
    for (const HistoryEntry& entry : history) {
        HistoryRow* row = _historyRows.value(entry.handle);
        if (row == nullptr) {
            row = new HistoryRow(
                _state, entry, [this] { selectTab(RailTab::batch); },
                _historyColumn->parentWidget());
        }
        row->apply(entry, inBatch.contains(entry.handle.toLower()), texts);
        kept.insert(entry.handle, row);
        order << row;
    }
    dropRows(_historyRows, kept);
    arrange(_historyColumn, order, _clear);
    _lists->setCurrentWidget(_historyScroll);
}

void BatchRail::_refreshScope() {
    const RailTexts texts;
    const SiteCatalog& catalog = _state.catalog();
    _scopeLabel->setCaption(texts.scanScope());
    _core->setCaption(texts.coreScope(int(catalog.coreSites().size())));
    _all->setCaption(texts.allScope(int(_state.queue().allSites().size())));
    _core->setSelected(_state.queue().scanCore());
    _all->setSelected(!_state.queue().scanCore());
    // During a scan the choices stay visible but do nothing: an empty function takes the action
    // away.
    if (_state.queue().scanning()) {
        _core->setAction({});
        _all->setAction({});
    } else {
        _core->setAction([this] { _state.queue().setScanCore(true); });
        _all->setAction([this] { _state.queue().setScanCore(false); });
    }
}

void BatchRail::_refreshActions() {
    const RailTexts texts;
    if (!_state.queue().scanning()) {
        _running->hide();
        _scan->show();
        // While the proxy is checked before the run the button waits.
        _scan->setText(_state.queue().checkingProxy() ? NetworkTexts().checkingProxy()
                                                      : texts.scanBatch());
        const auto& batch = _state.queue().batch();
        const bool queued = std::any_of(batch.begin(), batch.end(), [](const BatchEntry& entry) {
            return entry.status == EntryStatus::queued;
        });
        // A running self-check of the sites, or the proxy's check before a run, holds scans
        // back until it ends.
        if (queued && !_state.siteChecks().checkingSites() && !_state.queue().checkingProxy()) {
            _scan->setOnPressed([this] { startScan(this, _state); });
        } else {
            // The button stays in view without an action, also for an empty batch; a later refresh
            // gives the action back once the conditions hold.
            _scan->setOnPressed({});
        }
        return;
    }
    _scan->hide();
    _running->show();
    _progress->setProgress(_state.queue().scanProgress());
    _progress->setAccessibleName(texts.progress());
    _scanned->setText(
        texts.scannedOf(_state.queue().scannedSites(), int(_state.queue().scanSites().size())));
    // There may be no running entry at this moment; the label is then emptied rather than left
    // with the last handle.
    const BatchEntry* running = _state.queue().runningEntry();
    _runningHandle->setText(running != nullptr ? running->handle : QString());
    _stop->setText(texts.stop());
}

QLabel* BatchRail::scannedLabel() const {
    return _scanned;
}

QLabel* BatchRail::runningLabel() const {
    return _runningHandle;
}

QList<EntryRow*> BatchRail::entryRows() const {
    QList<EntryRow*> rows;
    // i + 1 leaves out the stretch at the end. The cast holds because rows enter this column
    // through arrange(), which is given entry rows for it.
    for (int i = 0; i + 1 < _batchColumn->count(); ++i) {
        rows << static_cast<EntryRow*>(_batchColumn->itemAt(i)->widget());
    }
    return rows;
}

QList<HistoryRow*> BatchRail::historyRows() const {
    QList<HistoryRow*> rows;
    for (int i = 0; i + 1 < _historyColumn->count(); ++i) {
        rows << static_cast<HistoryRow*>(_historyColumn->itemAt(i)->widget());
    }
    return rows;
}

QWidget* BatchRail::shownList() const {
    return _lists->currentWidget();
}

void BatchRail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The background goes first, or it would cover the line at the right edge.
    painter.fillRect(rect(), paletteColor(PaletteRole::surface));
    // The rail's right edge against the results area.
    painter.fillRect(QRect(width() - 1, 0, 1, height()), paletteColor(PaletteRole::line));
}

}  // namespace tarnwick
