#include "theme/palette.h"

#include <array>

namespace tarnwick {

namespace {

// In the enumeration's order.
constexpr std::array<QRgb, 15> colorTable{
    0xFF0B0E0C,  // background
    0xFF111512,  // surface
    0xFF171C18,  // raised
    0xFF1B211E,  // separator
    0xFF252C27,  // line
    0xFFE7ECE7,  // text
    0xFF93A097,  // muted
    0xFF5F6B64,  // faint
    0xFFC9F45E,  // accent
    0xFFD6FF74,  // accentHover
    0xFF7C9C3A,  // accentDim
    0xFFE0A45C,  // amber
    0xFFD47A7A,  // red
    0xFFB4A7D6,  // lavender
    0xFF9DB7D6,  // blue
};
static_assert(colorTable.size() == std::size_t(PaletteRole::blue) + 1);

}  // namespace

QRgb paletteArgb(PaletteRole role) {
    return colorTable[std::size_t(role)];
}

QColor paletteColor(PaletteRole role) {
    return QColor::fromRgba(paletteArgb(role));
}

QColor paletteColor(PaletteRole role, qreal alpha) {
    return withAlpha(paletteColor(role), alpha);
}

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

}  // namespace tarnwick
