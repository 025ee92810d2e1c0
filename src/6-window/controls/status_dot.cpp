/*
 * Draws a fixed-size dot, filled or as a ring, that repaints when its colour or form is set and
 * lets mouse events through to the widget beneath.
 */
#include "controls/status_dot.h"

#include <QPainter>

namespace tarnwick {

StatusDot::StatusDot(const QColor& color, bool hollow, int size, QWidget* parent)
    : QWidget(parent), _color(color), _hollow(hollow) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StatusDot::setColor(const QColor& color) {
    _color = color;
    update();
}

void StatusDot::setHollow(bool hollow) {
    _hollow = hollow;
    update();
}

void StatusDot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_hollow) {
        p.setPen(QPen(_color, 1));
        p.setBrush(Qt::NoBrush);
        // The inset keeps the outer half of the pen inside the widget; the filled dot has no pen
        // and uses the full rectangle.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawEllipse(QRectF(rect()));
    }
}

}  // namespace tarnwick
