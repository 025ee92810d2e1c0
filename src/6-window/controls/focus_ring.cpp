/*
 * Strokes an unfilled rounded outline centred on the box's edge, then gives the painter back with
 * its earlier state.
 */
#include "controls/focus_ring.h"

#include <QPainter>

namespace tarnwick {

void paintFocusRing(QPainter& painter, const QRectF& box, qreal radius, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 1));
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

}  // namespace tarnwick
