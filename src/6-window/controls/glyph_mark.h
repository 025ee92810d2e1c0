#pragma once

#include "controls/glyphs.h"

#include <QColor>
#include <QWidget>

namespace tarnwick {

// A glyph that only informs: drawn at half of its side in one colour, with a tooltip that also
// names it for assistive technology. No hover, no click.
class GlyphMark : public QWidget {
    Q_OBJECT
public:
    GlyphMark(Glyph glyph, int side, const QColor& color, QWidget* parent = nullptr);

    Glyph glyph() const { return _glyph; }
    QColor color() const { return _color; }
    // The tooltip and the accessible name.
    void setHint(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph _glyph;
    QColor _color;
};

}  // namespace tarnwick
