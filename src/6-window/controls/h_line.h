#pragma once

#include "theme/palette.h"

#include <QColor>
#include <QWidget>

namespace tarnwick {

// A hairline one pixel high across the full width it is given.
class HLine : public QWidget {
    Q_OBJECT
public:
    explicit HLine(const QColor& color = paletteColor(PaletteRole::line),
                   QWidget* parent = nullptr);
    QColor color() const { return _color; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _color;
};

}  // namespace tarnwick
