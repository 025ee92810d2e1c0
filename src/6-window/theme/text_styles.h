#pragma once

#include "theme/palette.h"

#include <QColor>
#include <QFont>
#include <QStringList>

#include <optional>

class QWidget;

namespace tarnwick {

// A text style: the font, its colour and, where one is asked for, a line height as a multiple
// of the font size (0 keeps the toolkit's default). Labels take it with applyTextStyle; painted
// controls use `font` and `color` directly.
struct TextStyle {
    QFont font;
    QColor color;
    qreal lineHeight = 0;
};

// Monospaced: handles, addresses, codes. Sizes are in logical pixels.
TextStyle mono(qreal size, const QColor& color = paletteColor(PaletteRole::text),
               qreal lineHeight = 0);
// The platform's interface font, weight 400 unless given (QFont::Weight values: 400 regular,
// 600 semi-bold, 700 bold). Letter spacing is in logical pixels; none keeps the default.
TextStyle sans(qreal size, const QColor& color = paletteColor(PaletteRole::text), int weight = 400,
               std::optional<qreal> letterSpacing = std::nullopt, qreal lineHeight = 0);
// Headings: sans, bold, slightly tightened, line height 1.1.
TextStyle display(qreal size, const QColor& color = paletteColor(PaletteRole::text),
                  qreal letterSpacing = -0.5);

// Sets the font and the text colour of a widget (a QLabel, a QLineEdit...).
void applyTextStyle(QWidget* widget, const TextStyle& style);

// The font families tried in order; the Chinese-capable family comes last so that Latin text
// keeps the first family and Chinese text never shows as boxes.
QStringList monoFamilies();
QStringList sansFamilies();

}  // namespace tarnwick
