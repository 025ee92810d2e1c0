/*
 * Converts a window rectangle to text and back, and chooses where a window opens on the screens at
 * hand. Text that does not parse gives nullopt, which openingGeometry takes as nothing stored.
 */
#include "window_place.h"

#include <QStringList>

#include <algorithm>

namespace tarnwick {

namespace {

// Moves `rect` as little as possible to lie within `area`; it already fits in size.
QRect within(QRect rect, const QRect& area) {
    // QRect::right() is left + width - 1, hence the + 1: in an area from 0 to 1919 a window 800
    // wide starts at 1120 at most. A rectangle larger than the area would put clamp's upper bound
    // below its lower one, which is undefined.
    rect.moveLeft(std::clamp(rect.left(), area.left(), area.right() - rect.width() + 1));
    rect.moveTop(std::clamp(rect.top(), area.top(), area.bottom() - rect.height() + 1));
    return rect;
}

QRect centred(QSize size, const QRect& area) {
    size = size.boundedTo(area.size());
    return QRect(area.left() + (area.width() - size.width()) / 2,
                 area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
}

}  // namespace

QString windowGeometryText(const QRect& geometry) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(geometry.x())
        .arg(geometry.y())
        .arg(geometry.width())
        .arg(geometry.height());
}

std::optional<QRect> parseWindowGeometry(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    // Empty parts are kept by split, so "1,2,,4" passes this test and fails in toInt below.
    if (parts.size() != 4) {
        return std::nullopt;
    }
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    if (values[2] <= 0 || values[3] <= 0) {
        return std::nullopt;
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

QRect openingGeometry(const std::optional<QRect>& stored, QSize preferred,
                      const QList<QRect>& areas) {
    // With no screen to fit into, the geometry is returned unadjusted.
    if (areas.isEmpty()) {
        return stored.value_or(QRect(QPoint(0, 0), preferred));
    }
    if (stored) {
        // Where the title bar is: the window can be taken and moved from there.
        const QPoint top(stored->center().x(), stored->top());
        // The first area holding the point wins. The size is cut before the move because within
        // needs a rectangle that fits.
        for (const QRect& area : areas) {
            if (area.contains(top)) {
                return within(QRect(stored->topLeft(), stored->size().boundedTo(area.size())),
                              area);
            }
        }
    }
    return centred(stored ? stored->size() : preferred, areas.front());
}

}  // namespace tarnwick
