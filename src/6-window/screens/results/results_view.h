#pragma once

#include "scan_result.h"

#include <QTableView>

#include <functional>
#include <optional>

namespace tarnwick {

class AppState;
class IconButton;
class ResultsDelegate;
class ResultsModel;

// The scrolling list of the results table with its column titles. Only the rows in view are
// painted. A click on a line selects its result at once; a double click opens the profile and
// puts back the selection from before its first click, so that it does not select. The line
// under the pointer shows the open button. Rows inserted above the first line in view move the list
// by their height, so what the user reads stays where it is.
class ResultsView : public QTableView {
    Q_OBJECT
public:
    ResultsView(AppState& state, ResultsModel& model, QWidget* parent = nullptr);

    // What the line actions do: select a result (none: clear the selection), open its profile.
    void setOnSelect(std::function<void(const std::optional<ScanResult>&)> action) {
        _onSelect = std::move(action);
    }
    void setOnOpen(std::function<void(const ScanResult&)> action) { _onOpen = std::move(action); }
    // The open button's tooltip, in the interface language.
    void setOpenTooltip(const QString& tooltip);

    int hoveredRow() const;
    // Floats over the hovered line, but is a child of the view's parent (see the constructor).
    IconButton* openButton() const { return _open; }
    // Lays the columns out over the width in view (resultColumns).
    void layColumns();
    // The narrowest the view can be with every column at its least width.
    int leastWidth() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void updateGeometries() override;

private:
    void _rowsAboutToBeInserted();
    void _modelAboutToBeReset();
    void _modelReset();
    void _spanHeadings();
    void _setHovered(int row);
    void _hoverFromCursor();
    bool _pointerOnOpenButton() const;
    void _placeOpenButton();
    int _lineAt(const QPoint& position) const;

    AppState& _state;
    ResultsModel& _model;
    // Made after the model is set, which already lays the view out.
    ResultsDelegate* _delegate = nullptr;
    IconButton* _open = nullptr;
    std::function<void(const std::optional<ScanResult>&)> _onSelect;
    std::function<void(const ScanResult&)> _onOpen;
    // What the last click replaced, and when it was released: a double click that follows
    // within the double-click time puts it back. None when the last release selected nothing.
    struct Undo {
        std::optional<ScanResult> selection;
        quint64 releasedAt;
    };
    std::optional<Undo> _undo;
    int _pressedRow = -1;
    bool _releaseEndsDoubleClick = false;
    // Taken before rows are inserted: whether they land above the first line in view.
    int _topRowBefore = -1;
    int _scrollBefore = 0;
};

}  // namespace tarnwick
