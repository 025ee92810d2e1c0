/*
 * Replaces the label's painting with a single line cut at the right edge, and lets layouts narrow
 * the label to nothing.
 */
#include "controls/elided_text.h"

#include <QPainter>

namespace tarnwick {

QSize ElidedText::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    const QRect area = contentsRect();
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    // A label with only vertical flags set leaves the mask at zero and falls back to left.
    painter.drawText(area, Qt::AlignVCenter | (horizontal ? horizontal : Qt::AlignLeft),
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

}  // namespace tarnwick
