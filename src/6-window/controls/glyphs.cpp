/*
 * Turns a glyph's name into vector paths and paints them at a requested size and colour. shapeOf
 * builds the paths on the fixed grid, split into outlines to stroke and dots to fill; paintGlyph
 * then moves and scales the painter so that grid units land in the caller's box. Shapes are
 * rebuilt on each call and nothing is kept between calls, so a new glyph needs only its enum value
 * and a case in shapeOf.
 */
#include "controls/glyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tarnwick {

namespace {

// Every glyph is drawn on a 24 x 24 grid.
constexpr qreal grid = 24;
constexpr qreal strokeUnits = 1.8;

// Open path through the points in order. The first point must be a move, because a line on an
// empty path would start at (0, 0).
QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& p : points) {
        if (first) {
            path.moveTo(p);
            first = false;
        } else {
            path.lineTo(p);
        }
    }
    return path;
}

void circle(QPainterPath& path, QPointF centre, qreal r) {
    path.addEllipse(centre, r, r);
}

// Stroked outlines and filled parts of one glyph, in grid units.
struct Shape {
    QPainterPath stroked;
    QPainterPath filled;
};

// The switch has no default: a value without a case returns two empty paths and paints nothing.
// Coordinates grow rightwards and downwards, as on the widget.
Shape shapeOf(Glyph glyph) {
    Shape s;
    QPainterPath& p = s.stroked;
    switch (glyph) {
        case Glyph::returnKey:
            // Each added polyline starts a subpath of its own, so no stray line joins the arrow's
            // shaft to its head.
            p.addPath(polyline({{19, 5}, {19, 13}, {5, 13}}));
            p.addPath(polyline({{9, 9}, {5, 13}, {9, 17}}));
            break;
        case Glyph::gear:
            circle(p, {12, 12}, 3);
            circle(p, {12, 12}, 6.5);
            // Eight teeth, 45 degrees apart, run outwards from the rim. For i = 2 the angle is 90
            // degrees, and the tooth goes from (12, 18.5) down to (12, 21.5).
            for (int i = 0; i < 8; ++i) {
                const qreal a = i * M_PI / 4;
                p.moveTo(12 + 6.5 * std::cos(a), 12 + 6.5 * std::sin(a));
                p.lineTo(12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a));
            }
            break;
        case Glyph::search:
            circle(p, {10.5, 10.5}, 6.5);
            // The handle begins at the lens's rim, which crosses the diagonal at about 10.5 + 6.5
            // x 0.707 = 15.1.
            p.addPath(polyline({{15.2, 15.2}, {20, 20}}));
            break;
        case Glyph::chevronDown:
            p.addPath(polyline({{7, 10}, {12, 15}, {17, 10}}));
            break;
        case Glyph::wasteBin:
            p.addPath(polyline({{4, 7}, {20, 7}}));
            p.addPath(polyline({{9, 7}, {9, 4}, {15, 4}, {15, 7}}));
            p.addPath(polyline({{6, 7}, {7, 20}, {17, 20}, {18, 7}}));
            p.addPath(polyline({{10, 11}, {10, 16}}));
            p.addPath(polyline({{14, 11}, {14, 16}}));
            break;
        case Glyph::close:
            p.addPath(polyline({{6, 6}, {18, 18}}));
            p.addPath(polyline({{18, 6}, {6, 18}}));
            break;
        case Glyph::plus:
            p.addPath(polyline({{12, 5}, {12, 19}}));
            p.addPath(polyline({{5, 12}, {19, 12}}));
            break;
        case Glyph::checkMark:
            p.addPath(polyline({{5, 12.5}, {10, 17.5}, {19, 7}}));
            break;
        case Glyph::historyClock: {
            // A clock face left open on its upper left, where the backward arrow sits.
            const QRectF face(4, 4, 16, 16);
            // Qt counts arc angles anticlockwise from three o'clock. Starting at 150 and sweeping
            // 300 ends at 450, the top, which leaves the gap between 90 and 150. The start lies at
            // about (5.1, 8), the corner of the arrow added next, so the two must move together.
            p.arcMoveTo(face, 150);
            p.arcTo(face, 150, 300);
            p.addPath(polyline({{4.2, 5.6}, {5.1, 8}, {7.7, 7.4}}));
            p.addPath(polyline({{12, 8}, {12, 12}, {15, 14}}));
            break;
        }
        case Glyph::radar:
            circle(p, {12, 12}, 8.5);
            circle(p, {12, 12}, 4.5);
            p.addPath(polyline({{12, 12}, {18, 6}}));
            s.filled.addEllipse(QPointF(12, 12), 1.6, 1.6);
            break;
        case Glyph::northEastArrow:
            p.addPath(polyline({{7, 17}, {17, 7}}));
            p.addPath(polyline({{9, 7}, {17, 7}, {17, 15}}));
            break;
        case Glyph::sliders:
            for (const qreal y : {7.0, 12.0, 17.0}) {
                p.addPath(polyline({{4, y}, {20, y}}));
            }
            // The knobs' heights must match the rails at 7, 12 and 17.
            s.filled.addEllipse(QPointF(9, 7), 2.2, 2.2);
            s.filled.addEllipse(QPointF(15, 12), 2.2, 2.2);
            s.filled.addEllipse(QPointF(7, 17), 2.2, 2.2);
            break;
        case Glyph::information:
            circle(p, {12, 12}, 9);
            p.addPath(polyline({{12, 11}, {12, 16.5}}));
            s.filled.addEllipse(QPointF(12, 7.8), 1.2, 1.2);
            break;
        case Glyph::boxOutwardArrow:
            p.addPath(polyline({{10, 5}, {5, 5}, {5, 19}, {19, 19}, {19, 14}}));
            p.addPath(polyline({{12, 12}, {19, 5}}));
            p.addPath(polyline({{14, 5}, {19, 5}, {19, 10}}));
            break;
        case Glyph::envelope:
            p.addRoundedRect(QRectF(4, 6, 16, 12), 1.5, 1.5);
            p.addPath(polyline({{4.5, 7}, {12, 13}, {19.5, 7}}));
            break;
        case Glyph::globe:
            circle(p, {12, 12}, 8.5);
            p.addEllipse(QPointF(12, 12), 3.8, 8.5);
            p.addPath(polyline({{3.5, 12}, {20.5, 12}}));
            break;
        case Glyph::documentIn:
            p.addPath(polyline({{14, 4}, {6, 4}, {6, 20}, {18, 20}, {18, 8}, {14, 4}}));
            p.addPath(polyline({{12, 9}, {12, 16}}));
            p.addPath(polyline({{9, 13}, {12, 16}, {15, 13}}));
            break;
    }
    return s;
}

}  // namespace

void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color) {
    const qreal side = std::min(box.width(), box.height());
    // An empty box ends here, before side is used as a divisor below.
    if (side <= 0) {
        return;
    }
    const Shape shape = shapeOf(glyph);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving before scaling keeps the offset in the caller's units: a 20 x 14 box at the origin
    // gives side 14 and a shift of (3, 0).
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    // From here the pen's width counts in grid units too. At side 12 the pen is 24 / 12 = 2 units,
    // one pixel; at side 24 it is 1.8 units, 1.8 pixels.
    painter.scale(side / grid, side / grid);
    // Never thinner than one device pixel, so that small glyphs stay visible.
    QPen pen(color, std::max(strokeUnits, grid / side), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape.stroked);
    if (!shape.filled.isEmpty()) {
        // Without a pen the dots keep their exact radius.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(shape.filled);
    }
    painter.restore();
}

}  // namespace tarnwick
