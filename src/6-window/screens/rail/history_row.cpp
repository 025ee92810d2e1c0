/*
 * Shows one history record as a row that can be re-checked or removed. The constructor makes the
 * controls, but the texts and the painted line come with the first apply, which later returns
 * early while nothing shown has changed. One slot left of the remove button is shared by the check
 * mark and the add button; which of them shows depends on the batch state and the hover. Clicking
 * the row and tapping the add button both end in recheck.
 */
#include "screens/rail/history_row.h"

#include "app_state.h"
#include "controls/glyph_mark.h"
#include "controls/icon_button.h"
#include "screens/rail/history_when.h"
#include "theme/palette.h"

#include <QPainter>

namespace tarnwick {

namespace {

constexpr int leftPad = 16;
constexpr int buttonSide = 24;
constexpr int rightPad = 10;
constexpr int slotGap = 2;

// The count of found sites is used for a done record only; a stopped or failed one gets a plain
// word.
QString statusWord(const HistoryEntry& entry, const RailTexts& texts) {
    switch (entry.status) {
        case HistoryStatus::done:
            return texts.found(entry.found);
        case HistoryStatus::stopped:
            return texts.stopped();
        case HistoryStatus::failed:
            return texts.failed();
    }
    return {};
}

}  // namespace

HistoryRow::HistoryRow(AppState& state, const HistoryEntry& entry, Rechecked rechecked,
                       QWidget* parent)
    : RailRow(entry.handle, parent),
      _state(state),
      _entry(entry),
      _rechecked(std::move(rechecked)),
      _check(
          new GlyphMark(Glyph::checkMark, buttonSide, paletteColor(PaletteRole::accentDim), this)),
      _add(new IconButton(Glyph::plus, QString(), buttonSide, paletteColor(PaletteRole::accent),
                          this)),
      _remove(new IconButton(Glyph::close, QString(), buttonSide, paletteColor(PaletteRole::faint),
                             this)) {
    setObjectName(QStringLiteral("history-") + entry.handle);
    _add->setOnTap([this] { recheck(); });
    _remove->setOnTap([this] { _state.history().remove(_entry.handle); });
    _check->hide();
    _add->hide();
}

void HistoryRow::apply(const HistoryEntry& entry, bool inBatch, const RailTexts& texts) {
    // The constructor has already filled the entry, so a first call with that entry, outside the
    // batch, could compare equal and leave the row without texts. The flag forces that first pass.
    // The default locale is compared too, so that a change of language rewrites the texts of an
    // unchanged record.
    if (_applied && entry == _entry && inBatch == _inBatch && QLocale() == _locale) {
        return;
    }
    _applied = true;
    _locale = QLocale();
    _entry = entry;
    _inBatch = inBatch;
    const HistoryWhen when = historyWhen(entry.checkedAt, texts);
    const QString line = texts.historyLine(statusWord(entry, texts), when.date, when.time);
    if (line != _line) {
        _line = line;
        setAccessibleDescription(line);
        update();
    }
    _check->setHint(texts.alreadyInBatch());
    _add->setToolTip(texts.addToBatch());
    _add->setAccessibleName(texts.addToBatch());
    _remove->setToolTip(texts.removeFromHistory());
    _remove->setAccessibleName(texts.removeFromHistory());
    // Comes after the batch flag is stored, because the helper reads it to choose between check
    // mark and add button.
    _placeSlots();
}

void HistoryRow::_placeSlots() {
    const int y = (height - buttonSide) / 2;
    const int removeX = width() - rightPad - buttonSide;
    // In a row 240 wide the remove button sits at 240 - 10 - 24 = 206 and the shared slot at 206 -
    // 2 - 24 = 180.
    const int slotX = removeX - slotGap - buttonSide;
    _remove->move(removeX, y);
    _check->move(slotX, y);
    _add->move(slotX, y);
    _check->setVisible(_inBatch);
    _add->setVisible(!_inBatch && hovering());
    _remove->setColor(paletteColor(hovering() ? PaletteRole::text : PaletteRole::faint));
}

void HistoryRow::recheck() {
    const AddOutcome outcome = _state.history().addFromHistory(_entry);
    // A handle that was already in the batch counts as success as well. When both lists are empty
    // nothing is reported, and an empty callback is allowed.
    if ((!outcome.added.isEmpty() || !outcome.repeated.isEmpty()) && _rechecked) {
        _rechecked();
    }
}

void HistoryRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Room for both buttons is kept even when the slot is empty, so the texts don't shift: at 240
    // wide they get 240 - 16 - 10 - 48 - 2 - 6 = 158.
    paintRow(painter, false, leftPad, width() - leftPad - rightPad - 2 * buttonSide - slotGap - 6,
             _line);
}

void HistoryRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _placeSlots();
}

}  // namespace tarnwick
