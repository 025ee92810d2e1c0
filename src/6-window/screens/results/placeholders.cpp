/*
 * Builds the centred messages that stand in for a result list: an introduction, the progress of a
 * running scan, and a note that nothing matches. Each constructor builds its column with the two
 * helpers, then ends with refresh, which fills in the texts. Calling refresh again renews them in
 * place without rebuilding widgets. The scanning one also reads the queue each time, so it shows
 * progress only as often as it is refreshed.
 */
#include "screens/results/placeholders.h"

#include "app_localizations.h"
#include "app_state.h"
#include "controls/orrel_mark.h"
#include "controls/thin_progress.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tarnwick {

namespace {

constexpr int markSize = 44;
constexpr int columnWidth = 380;

// Equal stretches above and below keep the column in the middle of the owner's height. The outer
// layout belongs to the owner and the column to the outer layout, so the caller adds widgets to
// the returned column but must not delete it.
QVBoxLayout* centredColumn(QWidget* owner) {
    auto* outer = new QVBoxLayout(owner);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);
    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    column->setAlignment(Qt::AlignHCenter);
    outer->addLayout(column);
    outer->addStretch(1);
    return column;
}

// A wrapping label gets a fixed width, since its line breaks, and so its height, depend on it. One
// that doesn't wrap keeps its natural width.
QLabel* centredLabel(QWidget* parent, const TextStyle& style, bool wrap) {
    auto* label = new QLabel(parent);
    applyTextStyle(label, style);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(wrap);
    if (wrap) {
        label->setFixedWidth(columnWidth);
    }
    return label;
}

}  // namespace

IntroPlaceholder::IntroPlaceholder(AppState& state, QWidget* parent)
    : QWidget(parent), _state(state) {
    setObjectName(QStringLiteral("intro"));
    QVBoxLayout* column = centredColumn(this);
    column->addWidget(new OrrelMark(markSize, paletteColor(PaletteRole::line), this), 0,
                      Qt::AlignHCenter);
    column->addSpacing(6);
    _heading = centredLabel(this, display(20), false);
    _body = centredLabel(this, sans(13, paletteColor(PaletteRole::muted)), true);
    column->addWidget(_heading, 0, Qt::AlignHCenter);
    column->addWidget(_body, 0, Qt::AlignHCenter);
    // Has to come last, because refresh writes to both labels without checking that they exist.
    refresh();
}

void IntroPlaceholder::refresh() {
    const ShellTexts texts;
    _heading->setText(texts.introHeading());
    // The text must be set before the height is measured below. As both happen at each refresh, a
    // translation that needs three lines instead of two gets a taller label.
    _body->setText(texts.introBody());
    // A wrapped label placed with an alignment gets its one-line height; give it all its lines.
    _body->setFixedHeight(_body->heightForWidth(columnWidth));
}

ScanningPlaceholder::ScanningPlaceholder(AppState& state, QWidget* parent)
    : QWidget(parent), _state(state) {
    setObjectName(QStringLiteral("scanning"));
    QVBoxLayout* column = centredColumn(this);
    column->addWidget(new OrrelMark(markSize, paletteColor(PaletteRole::accentDim), this), 0,
                      Qt::AlignHCenter);
    column->addSpacing(6);
    _handle = centredLabel(this, mono(15), false);
    // The bar has a fixed width of its own, so it doesn't grow or shrink with the handle above it
    // or the count below.
    _progress = new ThinProgress(this);
    _progress->setFixedWidth(240);
    _count = centredLabel(this, mono(12, paletteColor(PaletteRole::faint)), false);
    column->addWidget(_handle, 0, Qt::AlignHCenter);
    column->addWidget(_progress, 0, Qt::AlignHCenter);
    column->addWidget(_count, 0, Qt::AlignHCenter);
    refresh();
}

void ScanningPlaceholder::refresh() {
    const ShellTexts texts;
    // Null when no entry is running: the handle is then blank, while bar and count still follow
    // the queue. The pointer is used within this call and not kept.
    const BatchEntry* running = _state.queue().runningEntry();
    _handle->setText(running ? texts.handleTitle(running->handle) : QString());
    _progress->setProgress(_state.queue().scanProgress());
    // The total is the size of the scan's own list of sites, taken from the queue like the count
    // beside it, so 12 of 40 speaks of one scan.
    _count->setText(texts.scannedOf(_state.queue().scannedSites(),
                                    static_cast<int>(_state.queue().scanSites().size())));
}

NoMatchesPlaceholder::NoMatchesPlaceholder(AppState& state, QWidget* parent)
    : QWidget(parent), _state(state) {
    setObjectName(QStringLiteral("noMatches"));
    QVBoxLayout* column = centredColumn(this);
    _text = centredLabel(this, sans(13, paletteColor(PaletteRole::faint)), false);
    column->addWidget(_text, 0, Qt::AlignHCenter);
    refresh();
}

void NoMatchesPlaceholder::refresh() {
    // The texts object is made afresh at each call, not stored, so the label has no older one to
    // fall back on.
    _text->setText(ShellTexts().noMatches());
}

}  // namespace tarnwick
