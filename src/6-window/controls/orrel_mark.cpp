/*
 * Computes the mark's proportions from an area, paints them, and caches the result in a widget.
 * Painting goes through a pixmap that is rebuilt when its pixel size no longer fits, so dropping
 * the pixmap is how a colour change forces a redraw.
 */
#include "controls/orrel_mark.h"

#include <QPainter>

#include <algorithm>

namespace tarnwick {

OrrelGeometry orrelGeometry(const QSizeF& area) {
    OrrelGeometry g;
    g.centre = QPointF(area.width() / 2, area.height() / 2);
    g.r = std::min(area.width(), area.height()) / 2;
    g.stroke = std::max<qreal>(1, area.width() / 22);
    g.outerRadius = 0.82 * g.r;
    g.innerRadius = 0.36 * g.r;
    // The strokes start outside the inner circle and cross the outer one. In a 22 x 22 area r is
    // 11, the circles have radii 3.96 and 9.02, and the strokes run from 5.06 to 10.78.
    const qreal from = 0.46 * g.r;
    const qreal to = 0.98 * g.r;
    const QPointF c = g.centre;
    g.strokes = {QLineF(c.x(), c.y() - from, c.x(), c.y() - to),
                 QLineF(c.x(), c.y() + from, c.x(), c.y() + to),
                 QLineF(c.x() - from, c.y(), c.x() - to, c.y()),
                 QLineF(c.x() + from, c.y(), c.x() + to, c.y())};
    return g;
}

void paintOrrel(QPainter& painter, const QSizeF& area, const QColor& color) {
    const OrrelGeometry g = orrelGeometry(area);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, g.stroke, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(g.centre, g.outerRadius, g.outerRadius);
    painter.drawEllipse(g.centre, g.innerRadius, g.innerRadius);
    painter.setPen(QPen(color, g.stroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawLines(g.strokes.data(), int(g.strokes.size()));
    painter.restore();
}

OrrelMark::OrrelMark(int size, const QColor& color, QWidget* parent)
    : QWidget(parent), _color(color) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OrrelMark::setColor(const QColor& color) {
    if (color != _color) {
        _color = color;
        // A null pixmap has size 0 x 0, which fails the size check in paintEvent.
        _picture = {};
        update();
    }
}

void OrrelMark::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // Device pixels: side 22 at ratio 1.5 needs 33, so a changed screen scale also rebuilds the
    // picture.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (_picture.size() != pixels) {
        _picture = QPixmap(pixels);
        _picture.setDevicePixelRatio(ratio);
        _picture.fill(Qt::transparent);
        QPainter painter(&_picture);
        paintOrrel(painter, QSizeF(size()), _color);
    }
    QPainter(this).drawPixmap(0, 0, _picture);
}

}  // namespace tarnwick
