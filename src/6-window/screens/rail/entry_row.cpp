/*
 * Shows one batch entry as a row that can be selected or removed. The look comes in through
 * setLook with the key it was made from, while selection, scanning state and texts come in through
 * apply; painting reads the stored values. The remove button's place and visibility are worked out
 * in one helper, run after apply, hover changes and resizes. Selecting and removing go to the app
 * state by handle.
 */
#include "screens/rail/entry_row.h"

#include "app_state.h"
#include "controls/icon_button.h"
#include "controls/status_dot.h"
#include "theme/palette.h"

#include <QPainter>

namespace tarnwick {

namespace {

constexpr int dotSize = 8;
constexpr int leftPad = 16;
// 16 + 8 + 12 = 36, so the texts start 12 pixels after the dot.
constexpr int textLeft = leftPad + dotSize + 12;
constexpr int buttonSide = 24;
constexpr int rightPad = 10;

}  // namespace

EntryRow::EntryRow(AppState& state, const QString& handle, QWidget* parent)
    : RailRow(handle, parent),
      _state(state),
      _handle(handle),
      _dot(new StatusDot(paletteColor(PaletteRole::faint), true, dotSize, this)),
      _remove(new IconButton(Glyph::close, QString(), buttonSide, paletteColor(PaletteRole::muted),
                             this)) {
    _dot->setFixedSize(dotSize, dotSize);
    // Centres the dot on y = 17, the middle of the handle line, which paintRow draws 18 high from
    // y = 8. The dot's top is 17 - 4 = 13.
    _dot->move(leftPad, 17 - dotSize / 2);
    // The button's slot stays reserved when it is hidden: the texts never move.
    _remove->setOnTap([this] { _state.queue().removeEntry(_handle); });
    _remove->hide();
}

void EntryRow::setLook(const EntryLook& look, const LookKey& key) {
    // Stored even when the look comes out equal. Otherwise a caller comparing keys would go on
    // seeing an old one and work out the same look again.
    _lookKey = key;
    if (!(look == _look)) {
        _look = look;
        _dot->setColor(paletteColor(look.dot));
        _dot->setHollow(look.hollow);
        setAccessibleDescription(look.line);
        update();
    }
}

void EntryRow::apply(bool selected, bool scanning, const RailTexts& texts) {
    if (selected != _selected) {
        _selected = selected;
        update();
    }
    // Scanning affects only the button, not the painted part, so it asks for no repaint.
    _scanning = scanning;
    _remove->setToolTip(texts.removeFromBatch());
    _remove->setAccessibleName(texts.removeFromBatch());
    _placeRemove();
}

void EntryRow::_placeRemove() {
    _remove->move(width() - rightPad - buttonSide, (height - buttonSide) / 2);
    _remove->setVisible(!_scanning && (_selected || hovering()));
}

void EntryRow::press() {
    _state.selection().selectHandle(_handle);
}

void EntryRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // In a row 240 wide the texts get 240 - 36 - 10 - 24 - 6 = 164 pixels, which ends them 6
    // before the button's slot.
    paintRow(painter, _selected, textLeft, width() - textLeft - rightPad - buttonSide - 6,
             _look.line);
}

void EntryRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _placeRemove();
}

}  // namespace tarnwick
