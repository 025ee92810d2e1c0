#pragma once

#include "palette_role.h"

#include <QColor>
#include <QRgb>

namespace tarnwick {

// The palette: the value of each role (palette_role.h).

// ARGB of a role.
QRgb paletteArgb(PaletteRole role);
// The colour of a role, optionally with its alpha replaced (0..1).
QColor paletteColor(PaletteRole role);
QColor paletteColor(PaletteRole role, qreal alpha);

// The colour with its alpha set to `alpha` (0..1), whatever it was; a transparent colour keeps
// its RGB, so transparent black becomes black at that opacity.
QColor withAlpha(QColor color, qreal alpha);

}  // namespace tarnwick
