/*
 * Draws a results row either as a category heading or as one cell of a result line, depending on
 * what the model says the row is. For a cell, the background, separator and selection bar are laid
 * down first. The column table's painter then puts the content over them, so this code needs no
 * knowledge of single columns. Selection is read from the application state and the hovered row
 * from a plain member. Neither is watched here, so a change shows only once the view repaints.
 */
#include "screens/results/results_delegate.h"

#include "app_state.h"
#include "screens/results/results_columns.h"
#include "screens/results/results_model.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QPainter>

namespace tarnwick {

namespace {

namespace m = resultsMetrics;

// The styles are built once: painting asks for them for every visible heading.
struct Styles {
    TextStyle heading = sans(11, paletteColor(PaletteRole::muted), QFont::Bold, 1.2);
    TextStyle count = mono(11, paletteColor(PaletteRole::faint));
};

const Styles& styles() {
    static const Styles shared;
    return shared;
}

}  // namespace

ResultsDelegate::ResultsDelegate(const AppState& state, const ResultsModel& model, QObject* parent)
    : QStyledItemDelegate(parent), _state(state), _model(model) {}

QSize ResultsDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {0, m::rowHeight};
}

int ResultsDelegate::statusNeeds() const {
    return statusColumnNeeds();
}

void ResultsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    // Column painters change the font, pen, brush and render hints and leave them so; restoring
    // keeps that out of the next cell.
    painter->save();
    if (_model.isHeading(index.row())) {
        _paintHeading(painter, option.rect, index.row());
    } else {
        _paintCell(painter, option.rect, index);
    }
    painter->restore();
}

void ResultsDelegate::_paintHeading(QPainter* painter, const QRect& rect, int row) const {
    // Headings count in the stripes' order but draw none themselves.
    const Styles& s = styles();
    // A heading name gets at most two thirds of the text width, which leaves room for the count
    // and the line. In a rect 600 wide the text has 600 - 44 = 556 pixels, so the name stops at
    // 370.
    const QRect text = rect.adjusted(m::sidePad, 6, -m::sidePad, 0);
    const QString name = _model.headingName(row).toUpper();
    const QString count = QString::number(_model.headingCount(row));
    // Some pixels more than the text needs: letter spacing rounds, and eliding at the exact
    // width would cut the last letter.
    const int nameWidth =
        std::min(QFontMetrics(s.heading.font).horizontalAdvance(name) + 4, text.width() * 2 / 3);
    drawElidedLine(painter, QRect(text.left(), text.top(), nameWidth, text.height()), s.heading,
                   name, s.heading.color);
    const int countLeft = text.left() + nameWidth + 8;
    const int countWidth = QFontMetrics(s.count.font).horizontalAdvance(count);
    drawElidedLine(painter, QRect(countLeft, text.top(), countWidth, text.height()), s.count, count,
                   s.count.color);
    const int lineLeft = countLeft + countWidth + 10;
    // A long name in a narrow table can use up the row; the hairline is then left out.
    if (lineLeft < text.right()) {
        const int y = text.center().y() + 1;
        painter->fillRect(QRect(lineLeft, y, text.right() - lineLeft, 1),
                          paletteColor(PaletteRole::line));
    }
}

void ResultsDelegate::_paintCell(QPainter* painter, const QRect& rect,
                                 const QModelIndex& index) const {
    const ScanResult* result = _model.resultAt(index.row());
    if (!result) {
        return;
    }
    // Only one background applies: selection wins over hover, and hover over the stripe.
    const bool selected = _state.selection().isSelected(*result);
    if (selected) {
        painter->fillRect(rect, paletteColor(PaletteRole::accent, 0.07));
    } else if (index.row() == _hovered) {
        painter->fillRect(rect, paletteColor(PaletteRole::raised));
    } else if (index.row() % 2 == 1) {
        painter->fillRect(rect, QColor(255, 255, 255, 5));
    }
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1),
                      paletteColor(PaletteRole::separator));

    // First by position, not by kind: it is the status column while the handle column is hidden.
    const bool first = index.column() == 0;
    if (selected && first) {
        painter->fillRect(QRect(rect.left(), rect.top(), m::selectionBar, rect.height()),
                          paletteColor(PaletteRole::accent));
    }
    const int left = rect.left() + (first ? m::sidePad : m::cellPad);
    // QRect::right() is the last pixel inside, hence the + 1. A first cell at 0, 104 wide, has its
    // content from 22 with width 103 - 22 - 10 + 1 = 72, leaving 10 at the end.
    const QRect content(left, rect.top(), rect.right() - left - m::cellPad + 1, rect.height());
    columnTraits(_model.columnAt(index.column()))
        .paint(painter, content, _model.data(index).toString(), *result);
}

}  // namespace tarnwick
