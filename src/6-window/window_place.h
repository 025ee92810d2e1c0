#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace tarnwick {

// The stored form of the window's normal geometry, "x,y,width,height"; none for any other text
// or a rectangle without area.
QString windowGeometryText(const QRect& geometry);
std::optional<QRect> parseWindowGeometry(const QString& text);

// Where the window opens, given the geometry stored by the last run (if any), the size it
// prefers, and the available areas of the screens there are now, the primary screen's first.
// A stored geometry whose top edge lies on one of those screens keeps its place, moved and
// shrunk just enough to lie within that screen; otherwise (no stored geometry, or its screen
// is gone) the stored or preferred size, never larger than the primary screen, centred on it.
QRect openingGeometry(const std::optional<QRect>& stored, QSize preferred,
                      const QList<QRect>& areas);

}  // namespace tarnwick
