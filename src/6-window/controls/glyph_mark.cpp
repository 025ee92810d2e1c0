/*
 * Shows one fixed glyph in a square widget and leaves the drawing itself to paintGlyph.
 */
#include "controls/glyph_mark.h"

#include <QPainter>

namespace tarnwick {

GlyphMark::GlyphMark(Glyph glyph, int side, const QColor& color, QWidget* parent)
    : QWidget(parent), _glyph(glyph), _color(color) {
    setFixedSize(side, side);
}

void GlyphMark::setHint(const QString& text) {
    setToolTip(text);
    setAccessibleName(text);
}

void GlyphMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A quarter stays free on each side: a side of 28 gives a 14 x 14 box at (7, 7).
    const QRectF box(width() / 4.0, height() / 4.0, width() / 2.0, height() / 2.0);
    paintGlyph(painter, _glyph, box, _color);
}

}  // namespace tarnwick
