#pragma once

#include "report.h"
#include "screens/result_tally.h"

#include <QWidget>

#include <array>

class QLabel;

namespace tarnwick {

class AppState;
class StatusDot;
class TWButton;
class TransientLine;

// The band at the bottom: the scan's progress or the scope's counts, the batch's issue count and
// the export buttons, whose outcome shows in the transient line.
class BottomBar : public QWidget {
    Q_OBJECT
public:
    BottomBar(AppState& state, TransientLine& line, QWidget* parent = nullptr);
    void refresh();

    // Exports the batch's results and tells how it went ("Saved to …").
    void exportAs(ExportFormat format);

private:
    AppState& _state;
    TransientLine& _line;
    ResultTally _tally;
    StatusDot* _dot;
    QLabel* _status;
    QLabel* _issues;
    QLabel* _exportLabel;
    std::array<TWButton*, 3> _export;  // csv, json, html
};

}  // namespace tarnwick
