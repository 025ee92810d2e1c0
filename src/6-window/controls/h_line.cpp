/*
 * Fills a fixed-height strip with one colour; layouts may stretch it sideways only.
 */
#include "controls/h_line.h"

#include <QPainter>

namespace tarnwick {

HLine::HLine(const QColor& color, QWidget* parent) : QWidget(parent), _color(color) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Pointer events pass to whatever lies beneath the line.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HLine::setColor(const QColor& color) {
    _color = color;
    update();
}

void HLine::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), _color);
}

}  // namespace tarnwick
