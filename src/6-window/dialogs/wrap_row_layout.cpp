/*
 * Places items in rows against the right edge, starting a new row when the width runs out.
 * heightForWidth() and setGeometry() both use _arrange(), one to measure and the other to place,
 * so the reported height matches the rows at the same width. The layout owns its items and deletes
 * those it still holds when destroyed.
 */
#include "dialogs/wrap_row_layout.h"

#include <QWidget>

#include <algorithm>

namespace tarnwick {

WrapRowLayout::WrapRowLayout(QWidget* parent, int spacing) : QLayout(parent), _gap(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

WrapRowLayout::~WrapRowLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void WrapRowLayout::addItem(QLayoutItem* item) {
    _items.append(item);
}

QLayoutItem* WrapRowLayout::itemAt(int index) const {
    return index >= 0 && index < _items.size() ? _items.at(index) : nullptr;
}

QLayoutItem* WrapRowLayout::takeAt(int index) {
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

int WrapRowLayout::heightForWidth(int width) const {
    return _arrange(QRect(0, 0, width, 0), false);
}

// The preferred size is a single row: items 80 and 60 wide with a gap of 8 give 148.
QSize WrapRowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : _items) {
        const QSize hint = item->sizeHint();
        width += hint.width() + (width > 0 ? _gap : 0);
        height = std::max(height, hint.height());
    }
    return {width, height};
}

// Wrapping can give each item its own row, so the largest single item sets the minimum.
QSize WrapRowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : _items) {
        size = size.expandedTo(item->minimumSize());
    }
    return size;
}

void WrapRowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    _arrange(rect, true);
}

int WrapRowLayout::_arrange(const QRect& rect, bool apply) const {
    // Rows first, left to right, then each row placed against the right edge.
    QList<QList<QLayoutItem*>> rows;
    int rowWidth = 0;
    for (QLayoutItem* item : _items) {
        if (item->isEmpty()) {
            continue;
        }
        const int w = std::min(item->sizeHint().width(), rect.width());
        // With a width of 200 and a gap of 8, items of 90, 90 and 60 wrap like this: 90 + 8 + 90 =
        // 188 fits, 188 + 8 + 60 = 256 does not, so the third starts a new row.
        if (rows.isEmpty() || (rowWidth > 0 && rowWidth + _gap + w > rect.width())) {
            rows.append(QList<QLayoutItem*>());
            rowWidth = 0;
        }
        rowWidth += (rowWidth > 0 ? _gap : 0) + w;
        rows.last().append(item);
    }
    int y = rect.y();
    for (const QList<QLayoutItem*>& row : rows) {
        int height = 0;
        for (const QLayoutItem* item : row) {
            height = std::max(height, item->sizeHint().height());
        }
        if (apply) {
            // QRect::right() is one less than x plus width, hence the added one. Placing starts
            // from the last item, so the row ends at the edge and keeps its order.
            int x = rect.right() + 1;
            for (auto it = row.rbegin(); it != row.rend(); ++it) {
                const int w = std::min((*it)->sizeHint().width(), rect.width());
                x -= w;
                (*it)->setGeometry(QRect(x, y, w, height));
                x -= _gap;
            }
        }
        y += height + _gap;
    }
    // Takes off the gap added after the last row: two rows 30 high with a gap of 8 reach 76, so
    // the height is 68.
    return rows.isEmpty() ? 0 : y - _gap - rect.y();
}

}  // namespace tarnwick
