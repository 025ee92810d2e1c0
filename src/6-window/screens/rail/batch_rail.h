#pragma once

#include "screens/rail/rail_tab.h"

#include <QHash>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tarnwick {

class AppState;
class RailTabButton;
class ScopeChoice;
class EntryRow;
class HistoryRow;
class IconButton;
class SectionLabel;
class ThinProgress;
class PushButton;
class ElidedText;

// The left column of the main window: the batch or the history with its tab buttons and clear
// button, the scan scope, and the scan action or, while the queue runs, its progress and Stop.
// Built once; refresh() follows the state, updating rows in place.
class BatchRail : public QWidget {
    Q_OBJECT
public:
    static constexpr int railWidth = 272;

    explicit BatchRail(AppState& state, QWidget* parent = nullptr);

    void refresh();

    RailTab tab() const { return _tabs.tab(); }
    void selectTab(RailTab tab);

    // The parts, for tests and assistive technology.
    RailTabButton* batchTabButton() const { return _batchTab; }
    RailTabButton* historyTabButton() const { return _historyTab; }
    IconButton* clearButton() const { return _clear; }
    ScopeChoice* coreChoice() const { return _core; }
    ScopeChoice* allChoice() const { return _all; }
    PushButton* scanButton() const { return _scan; }
    PushButton* stopButton() const { return _stop; }
    ThinProgress* progressBar() const { return _progress; }
    QLabel* scannedLabel() const;
    QLabel* runningLabel() const;
    // The rows shown now, in order.
    QList<EntryRow*> entryRows() const;
    QList<HistoryRow*> historyRows() const;
    // The list shown: the rows of the tab, or its empty notice.
    QWidget* shownList() const;
    QWidget* emptyBatchNotice() const { return _emptyBatch; }
    QWidget* emptyHistoryNotice() const { return _emptyHistory; }
    // How many entry rows one refresh makes at most; the rest follow on the next turns.
    static constexpr int rowsPerTurn = 250;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* _buildHeader();
    QWidget* _buildScope();
    QWidget* _buildActions();
    QWidget* _buildNotice(QWidget* mark, QLabel*& title, QLabel*& hint);
    void _refreshHeader();
    void _refreshBatchRows();
    void _refreshHistoryRows();
    void _refreshScope();
    void _refreshActions();

    AppState& _state;
    RailTabChoice _tabs;

    RailTabButton* _batchTab = nullptr;
    RailTabButton* _historyTab = nullptr;
    IconButton* _clear = nullptr;

    QStackedWidget* _lists = nullptr;
    QScrollArea* _batchScroll = nullptr;
    QVBoxLayout* _batchColumn = nullptr;
    QScrollArea* _historyScroll = nullptr;
    QVBoxLayout* _historyColumn = nullptr;
    QWidget* _emptyBatch = nullptr;
    QLabel* _emptyBatchTitle = nullptr;
    QLabel* _emptyBatchHint = nullptr;
    QWidget* _emptyHistory = nullptr;
    QLabel* _emptyHistoryTitle = nullptr;
    QLabel* _emptyHistoryHint = nullptr;
    QHash<QString, EntryRow*> _entryRows;
    QHash<QString, HistoryRow*> _historyRows;
    // Rows of a big paste are made a few hundred at a time, on timer turns between which the
    // window keeps answering.
    QTimer _moreRows;

    SectionLabel* _scopeLabel = nullptr;
    ScopeChoice* _core = nullptr;
    ScopeChoice* _all = nullptr;

    QStackedWidget* _actions = nullptr;
    PushButton* _scan = nullptr;
    QWidget* _running = nullptr;
    ThinProgress* _progress = nullptr;
    ElidedText* _scanned = nullptr;
    ElidedText* _runningHandle = nullptr;
    PushButton* _stop = nullptr;
};

}  // namespace tarnwick
