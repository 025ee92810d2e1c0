#pragma once

#include "export.h"

#include <functional>

namespace tarnwick {

class SaveDialog;

// Takes the export as it is now, asks the dialog for a file with the suggested name and writes
// it there. `done` hears exactly one outcome: "empty" at once when there is nothing to export,
// cancelled when the dialog answers none, else the file written or why not. Results that arrive
// while the dialog is open are not part of the export. `exporter` must outlive the dialog's
// answer.
void exportToChosenFile(const ResultExport& exporter, SaveDialog* dialog, ExportFormat format,
                        std::function<void(ExportOutcome)> done);

}  // namespace tarnwick
