#pragma once

#include <QRect>

class QPainter;

namespace tarnwick {

// The filter row's boxes (site filter, category menu): raised, with a line border.
constexpr int filterBoxHeight = 32;
constexpr int filterGlyphSide = 14;
void paintFilterBox(QPainter& painter, const QRect& rect);

}  // namespace tarnwick
