/*
 * Paints one rounded, outlined box and leaves its pen, brush and antialiasing set on the caller's
 * painter.
 */
#include "controls/filter_box.h"

#include "theme/palette.h"

#include <QPainter>

namespace tarnwick {

void paintFilterBox(QPainter& painter, const QRect& rect) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(paletteColor(PaletteRole::raised));
    painter.setPen(QPen(paletteColor(PaletteRole::line), 1));
    // The half-pixel inset keeps the outline inside rect.
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

}  // namespace tarnwick
