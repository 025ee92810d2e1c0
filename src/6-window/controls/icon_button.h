#pragma once

#include "controls/glyphs.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>

namespace tarnwick {

class Hover;

// The square icon button: a glyph at half of the side, a raised background under the pointer
// while enabled, and its tooltip, shown also while it is disabled.
//
//     auto* add = new IconButton(Glyph::returnKey, ShellTexts().add(), 28,
//                             paletteColor(PaletteRole::accent), box);
//     add->setOnTap([this] { _submit(); });   // enabled
//     add->setOnTap({});                      // disabled: faint glyph, arrow cursor
//
// Every use gives the side and the colour. Assistive technology sees a push button named by
// the tooltip, with a Press action; change the tooltip with setToolTip on a language change.
class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    IconButton(Glyph glyph, const QString& tooltip, int size, const QColor& color,
               QWidget* parent = nullptr);

    void setOnTap(std::function<void()> action);
    bool hasAction() const { return bool(_action); }

    Glyph glyph() const { return _glyph; }
    void setGlyph(Glyph glyph);
    // The glyph's colour while enabled.
    QColor color() const { return _color; }
    void setColor(const QColor& color);
    int side() const { return _size; }
    void setSide(int size);

    bool hovering() const;
    // What is painted now: the glyph's colour, and whether the raised background shows.
    QColor shownGlyphColor() const;
    bool showsHoverBackground() const;

    QSize sizeHint() const override { return {_size, _size}; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> _action;
    Glyph _glyph;
    int _size;
    QColor _color;
    Hover* _hover;
};

}  // namespace tarnwick
