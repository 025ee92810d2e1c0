/*
 * Paints the rows of the results table, either as a group heading or as one cell of a result line,
 * and measures how wide the status column has to be. The view calls paint for a cell; it asks the
 * model which kind of row it is and hands over to _paintHeading or _paintCell. Both take fonts and
 * colours from one shared set of styles and put their text out through drawLine, which elides it.
 * Selection comes from the application state and the hovered row from a member, so the delegate
 * itself changes neither while painting.
 */
#include "screens/results_delegate.h"

#include "app_localizations.h"
#include "app_state.h"
#include "screens/results_model.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "verdicts.h"

#include <QPainter>

namespace tarnwick {

namespace {

using Column = ResultsModel::Column;
namespace m = resultsMetrics;

// Between the status dot and the verdict's label.
constexpr int statusGap = 8;

// The styles are built once: painting asks for them for every visible cell.
struct Styles {
    TextStyle heading = sans(11, paletteColor(PaletteRole::muted), QFont::Bold, 1.2);
    TextStyle count = mono(11, paletteColor(PaletteRole::faint));
    TextStyle handle = mono(12, paletteColor(PaletteRole::muted));
    TextStyle status = sans(12, paletteColor(PaletteRole::text), QFont::DemiBold);
    TextStyle site = sans(13, paletteColor(PaletteRole::text));
    TextStyle category = sans(12, paletteColor(PaletteRole::muted));
    TextStyle profile = mono(12, paletteColor(PaletteRole::faint));
};

const Styles& styles() {
    // Constructed at the first call, not at load time, so the fonts are made when something is
    // first measured or painted. The colours are read from the palette at that moment and kept
    // from then on.
    static const Styles shared;
    return shared;
}

void drawLine(QPainter* painter, const QRect& rect, const TextStyle& style, const QString& text,
              const QColor& color) {
    painter->setFont(style.font);
    painter->setPen(color);
    // A narrow column can leave a rectangle with a negative width; eliding then works with 0
    // instead.
    const QString shown =
        QFontMetrics(style.font).elidedText(text, Qt::ElideRight, std::max(0, rect.width()));
    painter->drawText(rect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

}  // namespace

ResultsDelegate::ResultsDelegate(const AppState& state, const ResultsModel& model, QObject* parent)
    : QStyledItemDelegate(parent), _state(state), _model(model) {}

QSize ResultsDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // Only the height carries meaning here; the width of 0 leaves the column widths to be decided
    // elsewhere.
    return {0, m::rowHeight};
}

int ResultsDelegate::statusNeeds() const {
    // Measured with the same font that _paintCell uses for the label. The sum below has to follow
    // that method's layout: a change of the padding, dot or gap there must be repeated here, or
    // the widest label is cut.
    const QFontMetrics metrics(styles().status.font);
    int widest = 0;
    for (const Verdict verdict : allVerdicts) {
        widest = std::max(widest, metrics.horizontalAdvance(verdictLabel(verdict)));
    }
    // As the cell is painted: padding, the dot and its gap, the label, padding; one pixel more,
    // since eliding cuts a text that fits to the pixel.
    return m::cellPad + m::dotSize + statusGap + widest + 1 + m::cellPad;
}

void ResultsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    // The view uses one painter for many cells. The save and restore pair keeps the font, pen,
    // brush and antialiasing set for one cell from leaking into the next.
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
    // Lowering only the top edge by 6 moves the vertically centred text down by 3, nearer to the
    // lines it heads.
    const QRect text = rect.adjusted(m::sidePad, 6, -m::sidePad, 0);
    const QString name = _model.headingName(row).toUpper();
    const QString count = QString::number(_model.headingCount(row));
    // Some pixels more than the text needs: letter spacing rounds, and eliding at the exact
    // width would cut the last letter.
    const int nameWidth =
        std::min(QFontMetrics(s.heading.font).horizontalAdvance(name) + 4, text.width() * 2 / 3);
    // The name may take at most two thirds of the text width, so a long one is elided and the
    // count still has room: of 300 pixels the name gets 200 and the count starts 8 after it.
    drawLine(painter, QRect(text.left(), text.top(), nameWidth, text.height()), s.heading, name,
             s.heading.color);
    const int countLeft = text.left() + nameWidth + 8;
    const int countWidth = QFontMetrics(s.count.font).horizontalAdvance(count);
    drawLine(painter, QRect(countLeft, text.top(), countWidth, text.height()), s.count, count,
             s.count.color);
    const int lineLeft = countLeft + countWidth + 10;
    // The rule fills what is left after the count. When nothing is left the width would be zero or
    // negative, so it is not drawn.
    if (lineLeft < text.right()) {
        const int y = text.center().y() + 1;
        painter->fillRect(QRect(lineLeft, y, text.right() - lineLeft, 1),
                          paletteColor(PaletteRole::line));
    }
}

void ResultsDelegate::_paintCell(QPainter* painter, const QRect& rect,
                                 const QModelIndex& index) const {
    const ScanResult* result = _model.resultAt(index.row());
    // A row without a result leaves the cell unpainted; everything below dereferences the pointer.
    if (!result) {
        return;
    }
    const Styles& s = styles();
    const bool selected = _state.selection().isSelected(*result);
    // One background at most is painted, in this order: selected, hovered, striped. A selected
    // line therefore keeps its tint under the pointer.
    if (selected) {
        painter->fillRect(rect, paletteColor(PaletteRole::accent, 0.07));
    } else if (index.row() == _hovered) {
        painter->fillRect(rect, paletteColor(PaletteRole::raised));
    } else if (index.row() % 2 == 1) {
        painter->fillRect(rect, QColor(255, 255, 255, 5));
    }
    // Drawn after the background so that it stays visible. QRect::bottom() is the last row of
    // pixels inside the cell, so the line does not spill into the next row.
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1),
                      paletteColor(PaletteRole::separator));

    const Column column = _model.columnAt(index.column());
    const bool first = index.column() == 0;
    // Only the first column draws the bar, otherwise it would be repeated at the left edge of each
    // cell in the line.
    if (selected && first) {
        painter->fillRect(QRect(rect.left(), rect.top(), m::selectionBar, rect.height()),
                          paletteColor(PaletteRole::accent));
    }
    const int left = rect.left() + (first ? m::sidePad : m::cellPad);
    // QRect::right() is the last pixel inside, one less than left plus width, hence the + 1. For
    // example, a cell of 100 pixels at 0 with a left inset of 16 and a cellPad of 8 gives 99 - 16
    // - 8 + 1 = 76: pixels 16 to 91, with 8 free after them.
    QRect content(left, rect.top(), rect.right() - left - m::cellPad + 1, rect.height());
    const QString text = _model.data(index).toString();
    const QColor verdict = QColor::fromRgba(verdictColor(result->verdict));
    switch (column) {
        case Column::handle:
            drawLine(painter, content, s.handle, text, s.handle.color);
            break;
        case Column::status: {
            // center().y() names a whole row of pixels; the added half aims at the middle of that
            // row.
            const QRectF dot(content.left(), content.center().y() - m::dotSize / 2.0 + 0.5,
                             m::dotSize, m::dotSize);
            painter->setRenderHint(QPainter::Antialiasing);
            if (result->verdict == Verdict::skipped) {
                painter->setPen(QPen(verdict, 1));
                painter->setBrush(Qt::NoBrush);
                // A pen of width 1 straddles the outline, half inside and half outside. Pulling
                // the outline in by 0.5 gives the ring the same outer size as a filled dot.
                painter->drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
            } else {
                painter->setPen(Qt::NoPen);
                painter->setBrush(verdict);
                painter->drawEllipse(dot);
            }
            // setLeft keeps the right edge, so the label's room shrinks by the dot and gap and a
            // long label is elided inside the cell.
            content.setLeft(content.left() + m::dotSize + statusGap);
            drawLine(painter, content, s.status, text, verdict);
            break;
        }
        case Column::site:
            drawLine(painter, content, s.site, text, s.site.color);
            break;
        case Column::category:
            drawLine(painter, content, s.category, text, s.category.color);
            break;
        case Column::profile:
            drawLine(painter, content, s.profile, text, s.profile.color);
            break;
        case Column::button:
            // The open button floats here while the pointer is over the line.
            break;
    }
}

}  // namespace tarnwick
