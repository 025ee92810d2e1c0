#pragma once

#include <QColor>
#include <QWidget>

namespace tarnwick {

// A small circle: filled with `color`, or a one-pixel ring when hollow.
//
//     auto* dot = new StatusDot(paletteColor(PaletteRole::accent), false, 6, bar);
class StatusDot : public QWidget {
    Q_OBJECT
public:
    StatusDot(const QColor& color, bool hollow, int size, QWidget* parent = nullptr);

    QColor color() const { return _color; }
    void setColor(const QColor& color);
    bool hollow() const { return _hollow; }
    void setHollow(bool hollow);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _color;
    bool _hollow;
};

}  // namespace tarnwick
