#pragma once

#include <QColor>
#include <QLineF>
#include <QPixmap>
#include <QSizeF>
#include <QWidget>

#include <array>

namespace tarnwick {

// The logo mark's geometry in a painted area: two circles around the centre and four
// round-ended strokes on the axes, all of one stroke width.
struct OrrelGeometry {
    QPointF centre;
    qreal r = 0;       // half of the smaller side
    qreal stroke = 0;  // the larger of 1 and width / 22
    qreal outerRadius = 0;
    qreal innerRadius = 0;
    std::array<QLineF, 4> strokes;  // up, down, left, right; from 0.46 r to 0.98 r
};

OrrelGeometry orrelGeometry(const QSizeF& area);
void paintOrrel(QPainter& painter, const QSizeF& area, const QColor& color);

// The logo mark in a square of side `size`, in one palette colour, anti-aliased. The picture is
// kept and drawn again only when the colour or the size changes.
//
//     auto* mark = new OrrelMark(22, paletteColor(PaletteRole::accent), topBar);
class OrrelMark : public QWidget {
    Q_OBJECT
public:
    OrrelMark(int size, const QColor& color, QWidget* parent = nullptr);

    QColor color() const { return _color; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _color;
    QPixmap _picture;
};

}  // namespace tarnwick
