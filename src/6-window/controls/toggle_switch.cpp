/*
 * Draws a sliding switch that reports presses without changing its own value. A click or a
 * pressing key ends in press, which offers the opposite value to the action; the knob moves only
 * once setValue is called with it. The animation writes _position, and paintEvent derives the
 * track colour and the knob's place from that one number.
 */
#include "controls/toggle_switch.h"

#include "controls/focus_ring.h"
#include "controls/press.h"
#include "theme/palette.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tarnwick {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    _animation.setDuration(animationMs);
    _animation.setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(&_animation, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& value) {
                         _position = value.toReal();
                         update();
                     });
}

void ToggleSwitch::setValue(bool value) {
    if (value == _value) {
        return;
    }
    _value = value;
    // Stopped first, because a running animation ignores start and would overwrite the position
    // set below for a hidden switch.
    _animation.stop();
    if (!isVisible()) {
        // Nothing to watch: show the end state at once.
        _position = value ? 1 : 0;
        update();
        return;
    }
    // Starting from the present position lets a switch reversed mid-move turn back without a jump.
    _animation.setStartValue(_position);
    _animation.setEndValue(value ? 1.0 : 0.0);
    _animation.start();
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor off = paletteColor(PaletteRole::line);
    const QColor on = paletteColor(PaletteRole::accent);
    const auto mix = [&](int a, int b) { return int(a + (b - a) * _position); };
    const QColor trackColor(mix(off.red(), on.red()), mix(off.green(), on.green()),
                            mix(off.blue(), on.blue()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);

    const qreal knob = track.height() - 6;
    const qreal left = track.left() + 3;
    // At 36 by 20 the track is 19 high and the knob 13 wide, so its left edge runs from 3.5 to
    // 19.5, with 11.5 halfway.
    const qreal right = track.right() - 3 - knob;
    const QRectF knobRect(left + (right - left) * _position, track.top() + 3, knob, knob);
    // The knob's colour changes in one step past halfway, while the track blends gradually.
    painter.setBrush(paletteColor(_position > 0.5 ? PaletteRole::background : PaletteRole::muted));
    painter.drawEllipse(knobRect);
    if (hasFocus()) {
        paintFocusRing(painter, track.adjusted(-0.5, -0.5, 0.5, 0.5), track.height() / 2);
    }
}

void ToggleSwitch::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the switch cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        press();
    }
}

void ToggleSwitch::keyPressEvent(QKeyEvent* event) {
    if (!takeButtonKey(*event, [this] { press(); })) {
        QWidget::keyPressEvent(event);
    }
}

void ToggleSwitch::press() {
    if (_action) {
        _action(!_value);
    }
}

}  // namespace tarnwick
