#pragma once

#include <QStyledItemDelegate>

namespace tarnwick {

class AppState;
class ResultsModel;

// Sizes of the results table, shared by the view that lays the columns out and the delegate
// that paints in them.
namespace resultsMetrics {
inline constexpr int rowHeight = 34;
inline constexpr int headerHeight = 30;
// Where the first column's content starts and the last column's ends, aligned with the
// results header above.
inline constexpr int sidePad = 22;
inline constexpr int cellPad = 10;
inline constexpr int handleWidth = 104;
inline constexpr int statusWidth = 110;
inline constexpr int categoryWidth = 104;
inline constexpr int buttonSlot = 26;
// The open button and the right margin.
inline constexpr int buttonWidth = buttonSlot + 14;
inline constexpr int dotSize = 7;
inline constexpr int selectionBar = 3;
}  // namespace resultsMetrics

// Paints the rows of the results table: a category heading across the whole row (the name in
// upper case, its count and a hairline), or one cell of a result line (the selection bar and
// tint, the hover background, the odd-row stripe, and the column's own painter over them).
class ResultsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ResultsDelegate(const AppState& state, const ResultsModel& model, QObject* parent = nullptr);

    // The line under the pointer, -1 for none.
    void setHoveredRow(int row) { _hovered = row; }
    int hoveredRow() const { return _hovered; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The status column's width at which the longest verdict label of the interface language
    // shows whole, beside its dot (statusColumnNeeds).
    int statusNeeds() const;

private:
    void _paintHeading(QPainter* painter, const QRect& rect, int row) const;
    void _paintCell(QPainter* painter, const QRect& rect, const QModelIndex& index) const;

    const AppState& _state;
    const ResultsModel& _model;
    int _hovered = -1;
};

}  // namespace tarnwick
