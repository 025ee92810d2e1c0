#include "screens/results/results_view.h"

#include "app_state.h"
#include "controls/glyphs.h"
#include "controls/icon_button.h"
#include "screens/results/results_columns.h"
#include "screens/results/results_delegate.h"
#include "screens/results/results_model.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <utility>

namespace tarnwick {

namespace {

namespace m = resultsMetrics;
using Column = ResultsModel::Column;

// The column titles in upper case, faint, over a hairline. They do not react to clicks.
class ColumnTitles : public QHeaderView {
public:
    explicit ColumnTitles(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        setSectionsClickable(false);
        setSectionsMovable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Fixed);
        setFixedHeight(m::headerHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), paletteColor(PaletteRole::background));
        const TextStyle style = sans(10.5, paletteColor(PaletteRole::faint), QFont::DemiBold, 0.8);
        painter.setFont(style.font);
        painter.setPen(style.color);
        const QFontMetrics metrics(style.font);
        for (int section = 0; section < count(); ++section) {
            const int left = sectionViewportPosition(section);
            const int pad = section == 0 ? m::sidePad : m::cellPad;
            const QRect rect(left + pad, 0, sectionSize(section) - pad - m::cellPad, height());
            const QString title = model()->headerData(section, Qt::Horizontal).toString().toUpper();
            painter.drawText(rect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                             metrics.elidedText(title, Qt::ElideRight, std::max(0, rect.width())));
        }
        painter.fillRect(QRect(0, height() - 1, width(), 1), paletteColor(PaletteRole::line));
    }
};

}  // namespace

ResultsView::ResultsView(AppState& state, ResultsModel& model, QWidget* parent)
    : QTableView(parent), _state(state), _model(model) {
    setObjectName(QStringLiteral("resultsList"));
    setHorizontalHeader(new ColumnTitles(this));
    setModel(&model);
    _delegate = new ResultsDelegate(state, model, this);
    setItemDelegate(_delegate);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(m::rowHeight);
    verticalHeader()->setMinimumSectionSize(m::rowHeight);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    // Tab goes on to the next control: the arrow keys move among the lines, and a table of
    // thousands of results must not take one Tab per cell.
    setTabKeyNavigation(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(m::rowHeight);
    setMouseTracking(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, paletteColor(PaletteRole::background));
    setPalette(colours);

    // Beside the list, not in it: assistive technology sees a table's cells and nothing else
    // inside it, and finds the button among the parent's children.
    Q_ASSERT(parent != nullptr);
    _open = new IconButton(Glyph::northEastArrow, QString(), m::buttonSlot,
                           paletteColor(PaletteRole::text), parent);
    _open->installEventFilter(this);
    _open->setOnTap([this] {
        if (const ScanResult* result = _model.resultAt(hoveredRow()); result && _onOpen) {
            _onOpen(*result);
        }
    });
    _open->hide();

    connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this] { _rowsAboutToBeInserted(); });
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this,
            &ResultsView::_modelAboutToBeReset);
    connect(&model, &QAbstractItemModel::modelReset, this, &ResultsView::_modelReset);
    _spanHeadings();
}

void ResultsView::setOpenTooltip(const QString& tooltip) {
    _open->setToolTip(tooltip);
}

int ResultsView::hoveredRow() const {
    return _delegate ? _delegate->hoveredRow() : -1;
}

void ResultsView::layColumns() {
    // The first column also holds the left margin.
    const int margin = m::sidePad - m::cellPad;
    const ResultColumns widths =
        resultColumns(viewport()->width() - margin, _model.columnOf(Column::handle) >= 0,
                      _delegate ? _delegate->statusNeeds() : m::statusWidth);
    for (int column = 0; column < _model.columnCount(); ++column) {
        horizontalHeader()->resizeSection(
            column, widths[_model.columnAt(column)] + (column == 0 ? margin : 0));
    }
}

int ResultsView::leastWidth() const {
    // Besides the columns, the first column's margin and whatever the view draws around its
    // viewport (the frame, the scroll bar).
    return resultColumnsLeastRoom(_model.columnOf(Column::handle) >= 0,
                                  _delegate ? _delegate->statusNeeds() : m::statusWidth) +
           (m::sidePad - m::cellPad) + width() - viewport()->width();
}

int ResultsView::_lineAt(const QPoint& position) const {
    const int row = rowAt(position.y());
    return _model.resultAt(row) ? row : -1;
}

void ResultsView::_setHovered(int row) {
    if (!_delegate || row == _delegate->hoveredRow()) {
        return;
    }
    _delegate->setHoveredRow(row);
    viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->update();
    _placeOpenButton();
}

bool ResultsView::_pointerOnOpenButton() const {
    return _open->isVisible() && _open->rect().contains(_open->mapFromGlobal(QCursor::pos()));
}

void ResultsView::_hoverFromCursor() {
    // The button floats over the list without being inside it: the pointer on it is still on
    // its line.
    if (_pointerOnOpenButton()) {
        return;
    }
    if (!viewport()->underMouse()) {
        _setHovered(-1);
        return;
    }
    _setHovered(_lineAt(viewport()->mapFromGlobal(QCursor::pos())));
}

void ResultsView::_placeOpenButton() {
    if (!_open) {
        return;
    }
    const int row = _delegate->hoveredRow();
    const int column = _model.columnOf(Column::button);
    if (row < 0 || column < 0 || !isVisible()) {
        _open->hide();
        return;
    }
    const QRect cell = visualRect(_model.index(row, column));
    const QRect inViewport(cell.left() + 2, cell.top() + (cell.height() - m::buttonSlot) / 2,
                           m::buttonSlot, m::buttonSlot);
    // Only the part over the list shows: a line half under the column titles keeps its button
    // below them.
    const QRect shown = inViewport.intersected(viewport()->rect());
    if (shown.isEmpty()) {
        _open->hide();
        return;
    }
    QWidget* floor = _open->parentWidget();
    _open->move(viewport()->mapTo(floor, inViewport.topLeft()));
    if (shown == inViewport) {
        _open->clearMask();
    } else {
        _open->setMask(QRegion(shown.translated(-inViewport.topLeft())));
    }
    _open->show();
    _open->raise();
}

bool ResultsView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _open && event->type() == QEvent::Leave) {
        // Back onto the list or away from it: known once the pointer's enter has been handed
        // out.
        QMetaObject::invokeMethod(this, &ResultsView::_hoverFromCursor, Qt::QueuedConnection);
    }
    return QTableView::eventFilter(watched, event);
}

void ResultsView::hideEvent(QHideEvent* event) {
    QTableView::hideEvent(event);
    _setHovered(-1);
    _open->hide();
}

void ResultsView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    _pressedRow = event->button() == Qt::LeftButton ? _lineAt(event->position().toPoint()) : -1;
}

void ResultsView::mouseReleaseEvent(QMouseEvent* event) {
    const int row = _lineAt(event->position().toPoint());
    const bool endsDoubleClick = _releaseEndsDoubleClick;
    _releaseEndsDoubleClick = false;
    _undo.reset();
    if (event->button() != Qt::LeftButton || endsDoubleClick || row < 0 || row != _pressedRow) {
        return;
    }
    _undo = Undo{_state.selection().selectedResult(), event->timestamp()};
    if (_onSelect) {
        _onSelect(*_model.resultAt(row));
    }
}

void ResultsView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    _releaseEndsDoubleClick = true;
    // The first click of the two selected; a double click is not a click, so that is undone.
    const std::optional<Undo> undo = std::exchange(_undo, std::nullopt);
    const auto interval = quint64(QApplication::doubleClickInterval());
    if (undo && event->timestamp() - undo->releasedAt <= interval && _onSelect) {
        _onSelect(undo->selection);
    }
    const ScanResult* result = _model.resultAt(_lineAt(event->position().toPoint()));
    if (result && _onOpen) {
        _onOpen(*result);
    }
}

void ResultsView::mouseMoveEvent(QMouseEvent* event) {
    _setHovered(_lineAt(event->position().toPoint()));
}

void ResultsView::keyPressEvent(QKeyEvent* event) {
    // Up and down move the selection from line to line; Return opens the selected profile.
    const std::optional<ScanResult>& selected = _state.selection().selectedResult();
    const int current = selected ? _model.rowOf(*selected) : -1;
    const bool plain =
        event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        int row = current < 0 ? (step > 0 ? -1 : _model.rowCount()) : current;
        do {
            row += step;
        } while (row >= 0 && row < _model.rowCount() && _model.isHeading(row));
        if (const ScanResult* result = _model.resultAt(row); result && _onSelect) {
            scrollTo(_model.index(row, 0));
            _onSelect(*result);
        }
        event->accept();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (const ScanResult* result = _model.resultAt(current); result && _onOpen) {
            _onOpen(*result);
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool ResultsView::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::Leave:
            if (!_pointerOnOpenButton()) {
                _setHovered(-1);
            }
            break;
        case QEvent::Resize: {
            const bool handled = QTableView::viewportEvent(event);
            layColumns();
            return handled;
        }
        default:
            break;
    }
    return QTableView::viewportEvent(event);
}

void ResultsView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    _hoverFromCursor();
    _placeOpenButton();
}

void ResultsView::updateGeometries() {
    QTableView::updateGeometries();
    _placeOpenButton();
}

void ResultsView::_rowsAboutToBeInserted() {
    _topRowBefore = rowAt(0);
    _scrollBefore = verticalScrollBar()->value();
}

void ResultsView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QTableView::rowsInserted(parent, start, end);
    const int count = end - start + 1;
    for (int row = start; row <= end; ++row) {
        if (_model.isHeading(row)) {
            setSpan(row, 0, 1, _model.columnCount());
        }
    }
    int hovered = _delegate->hoveredRow();
    if (hovered >= start) {
        _delegate->setHoveredRow(hovered + count);
    }
    // Rows above the first line in view push it down: scroll by as much so that it stays. At
    // the very top the list stays at the top and shows the new rows.
    if (_scrollBefore > 0 && _topRowBefore >= 0 && start <= _topRowBefore) {
        QScrollBar* bar = verticalScrollBar();
        const int shift = count * m::rowHeight;
        bar->setMaximum(std::max(bar->maximum(), _scrollBefore + shift));
        bar->setValue(_scrollBefore + shift);
    }
}

void ResultsView::_modelAboutToBeReset() {
    _scrollBefore = verticalScrollBar()->value();
    // The lines change under the pointer: a double click starting now is on other lines.
    _undo.reset();
}

void ResultsView::_modelReset() {
    _delegate->setHoveredRow(-1);
    _spanHeadings();
    layColumns();
    // The same place in the list, as far as the new rows reach.
    updateGeometries();
    verticalScrollBar()->setValue(_scrollBefore);
    _hoverFromCursor();
}

void ResultsView::_spanHeadings() {
    clearSpans();
    const int columns = _model.columnCount();
    for (int row = 0; row < _model.rowCount(); ++row) {
        if (_model.isHeading(row)) {
            setSpan(row, 0, 1, columns);
        }
    }
}

}  // namespace tarnwick
