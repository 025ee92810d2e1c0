/*
 * Shows one batch entry as a clickable row with a status dot, two painted text lines and a remove
 * button. The owner pushes data in through setLook() for the entry's state and apply() for
 * selection, scanning and texts; clicks and keys go out to AppState, and the row doesn't select
 * itself. Selection, scanning and hovering together decide whether the button shows, so a change
 * of any of them ends in _placeRemove().
 */
#include "screens/entry_row.h"

#include "app_state.h"
#include "controls/hover.h"
#include "controls/icon_btn.h"
#include "controls/status_dot.h"
#include "theme/text_styles.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tarnwick {

namespace {

constexpr int dotSize = 8;
constexpr int leftPad = 16;
// 16 + 8 + 12 = 36: both text lines start 12 pixels right of the dot.
constexpr int textLeft = leftPad + dotSize + 12;
constexpr int buttonSide = 24;
constexpr int rightPad = 10;

}  // namespace

EntryRow::EntryRow(AppState& state, const QString& handle, QWidget* parent)
    : QWidget(parent),
      _state(state),
      _handle(handle),
      _dot(new StatusDot(paletteColor(PaletteRole::faint), true, dotSize, this)),
      _remove(
          new IconBtn(Glyph::close, QString(), buttonSide, paletteColor(PaletteRole::muted), this)),
      _hover(new Hover(this, [this](bool) {
          _placeRemove();
          update();
      })) {
    setFixedHeight(height);
    setFocusPolicy(Qt::TabFocus);
    _hover->setCursor(Qt::PointingHandCursor);
    _dot->setFixedSize(dotSize, dotSize);
    // Centres the dot on the handle's line, which spans 8 to 26 in paintEvent(): 17 - 4 = 13.
    _dot->move(leftPad, 17 - dotSize / 2);
    // The button's slot stays reserved when it is hidden: the texts never move.
    _remove->setOnTap([this] { _state.removeEntry(_handle); });
    _remove->hide();
    setAccessibleName(QLatin1Char('@') + handle);
}

bool EntryRow::hovering() const {
    return _hover->hovering();
}

void EntryRow::setLook(const EntryLook& look, const LookKey& key) {
    // The key is stored even when the look turns out equal; otherwise the caller would meet the
    // old key on each refresh and work out the look again.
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
    _scanning = scanning;
    _remove->setToolTip(texts.removeFromBatch());
    _remove->setAccessibleName(texts.removeFromBatch());
    // Must follow both assignments, as the button's visibility is worked out from them.
    _placeRemove();
}

void EntryRow::_placeRemove() {
    _remove->move(width() - rightPad - buttonSide, (height - buttonSide) / 2);
    _remove->setVisible(!_scanning && (_selected || hovering()));
}

void EntryRow::press() {
    _state.selectUsername(_handle);
}

void EntryRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (_selected) {
        painter.fillRect(rect(), paletteColor(PaletteRole::raised));
        painter.fillRect(QRect(0, 0, 2, height), paletteColor(PaletteRole::accent));
    } else if (hovering()) {
        painter.fillRect(rect(), paletteColor(PaletteRole::raised, 0.55));
    }
    painter.fillRect(QRect(0, height - 1, width(), 1), paletteColor(PaletteRole::separator));

    // At a row width of 272 this leaves 272 - 36 - 10 - 24 - 6 = 196 pixels, whether the button
    // shows or not.
    const int textWidth = width() - textLeft - rightPad - buttonSide - 6;
    const TextStyle handleStyle = mono(12.5);
    const TextStyle lineStyle = sans(11, paletteColor(PaletteRole::faint));
    const QFontMetrics handleMetrics(handleStyle.font);
    const QFontMetrics lineMetrics(lineStyle.font);
    painter.setFont(handleStyle.font);
    painter.setPen(handleStyle.color);
    painter.drawText(QRect(textLeft, 8, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     handleMetrics.elidedText(accessibleName(), Qt::ElideRight, textWidth));
    painter.setFont(lineStyle.font);
    painter.setPen(lineStyle.color);
    painter.drawText(QRect(textLeft, 27, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     lineMetrics.elidedText(_look.line, Qt::ElideRight, textWidth));
}

void EntryRow::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the row and released outside doesn't count.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        press();
    }
}

void EntryRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _placeRemove();
}

void EntryRow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) {
        press();
        return;
    }
    // Other keys go to QWidget, which leaves them unaccepted for the parent.
    QWidget::keyPressEvent(event);
}

}  // namespace tarnwick
