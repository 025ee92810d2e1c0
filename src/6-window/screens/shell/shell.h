#pragma once

#include <QTimer>
#include <QWidget>

class QStackedLayout;

namespace tarnwick {

class AppState;
class BatchRail;
class BottomBar;
class DetailPane;
class ResultsHeader;
class ResultsTable;
class TopBar;
class TransientLine;
class ConsentGate;

// The one screen of the window: the consent gate until the terms are accepted, then the main
// layout (top bar, rail | results area | detail pane, bottom bar) with the two keyboard
// commands. Every notification of the state leads to at most one redraw per frame; the widgets
// are built once and refreshed, never rebuilt.
class Shell : public QWidget {
    Q_OBJECT
public:
    // Redraws are gathered for this long, one 60 Hz frame.
    static constexpr int frameMs = 16;

    explicit Shell(AppState& state, QWidget* parent = nullptr);
    ~Shell() override;

    // Redraws every part from the state now.
    void refresh();
    bool showsConsentGate() const;
    // How many redraws have run; the tests and the benchmark watch the coalescing with it.
    int refreshCount() const { return _refreshes; }
    // A notification has come and its redraw is still waiting for the frame.
    bool redrawPending() const { return _frame.isActive(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _stateChanged();
    // Shows the gate or the main layout by the setting; switches at once when it changed.
    void _chooseScreen();
    void _fitPane();
    QWidget* _buildMain();
    void _bindKeys(QWidget* main);
    void _scanOrStop();
    void _openSettings();
    // Once per window: the program's own files cannot be read or written, and why.
    void _sayStoreProblem();

    AppState& _state;
    int _listener = 0;
    QTimer _frame;
    QStackedLayout* _stack = nullptr;
    ConsentGate* _gate = nullptr;
    QWidget* _main = nullptr;
    TopBar* _topBar = nullptr;
    ResultsHeader* _header = nullptr;
    BottomBar* _bottomBar = nullptr;
    BatchRail* _rail = nullptr;
    ResultsTable* _table = nullptr;
    DetailPane* _pane = nullptr;
    TransientLine* _line = nullptr;
    int _refreshes = 0;
    bool _storeProblemSaid = false;
};

}  // namespace tarnwick
