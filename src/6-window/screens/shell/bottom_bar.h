#pragma once

#include "report_format.h"

#include <QWidget>

#include <array>
#include <memory>

class QLabel;

namespace tarnwick {

class AppState;
class SaveDialog;
class StatusDot;
class PushButton;
class TransientLine;

// The band at the bottom: the scan's progress or the scope's counts, the batch's issue count and
// the export buttons, whose outcome shows in the transient line.
class BottomBar : public QWidget {
    Q_OBJECT
public:
    BottomBar(AppState& state, TransientLine& line, QWidget* parent = nullptr);
    void refresh();

    // Where the export asks for its file; without one every export answers an error.
    void setSaveDialog(std::shared_ptr<SaveDialog> dialog) { _saveDialog = std::move(dialog); }
    // Exports the batch's results to a file the user chooses and tells how it went ("Saved to
    // …").
    void exportAs(ExportFormat format);

private:
    AppState& _state;
    TransientLine& _line;
    std::shared_ptr<SaveDialog> _saveDialog;
    StatusDot* _dot;
    QLabel* _status;
    QLabel* _issues;
    QLabel* _exportLabel;
    std::array<PushButton*, exportFormatCount> _export;  // in allExportFormats order
};

}  // namespace tarnwick
