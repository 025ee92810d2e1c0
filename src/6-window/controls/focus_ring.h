#pragma once

#include "theme/palette.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace tarnwick {

// The mark of the control that has the keyboard focus: a one-pixel rounded outline along box.
// Painted controls draw it last, so that a person moving with Tab sees where they are.
void paintFocusRing(QPainter& painter, const QRectF& box, qreal radius,
                    const QColor& color = paletteColor(PaletteRole::accentDim));

}  // namespace tarnwick
