/*
 * Paints a QLabel's text shortened to the current width, left-aligned and vertically centred,
 * while a minimum width of 0 lets a layout squeeze the label freely.
 */
#include "screens/elided_label.h"

#include <QPainter>

namespace tarnwick {

QSize _ElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void _ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    const QRect area = contentsRect();
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

}  // namespace tarnwick
