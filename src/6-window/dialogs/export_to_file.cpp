/*
 * Takes the prepared export, hands the save dialog a callback and turns its answer into a written
 * file or a cancel. Both early failures reach `done` before the call returns. The callback and the
 * catch block share one flag, so whichever comes first delivers the outcome.
 */
#include "dialogs/export_to_file.h"

#include "dialogs/file_save_dialog.h"

#include <memory>

namespace tarnwick {

void exportToChosenFile(const ResultExport& exporter, SaveDialog* dialog, ExportFormat format,
                        std::function<void(ExportOutcome)> done) {
    std::optional<PendingExport> prepared = exporter.prepare(format);
    if (!prepared) {
        done(ExportOutcome::failure(QStringLiteral("empty")));
        return;
    }
    if (!dialog) {
        done(ExportOutcome::failure(QStringLiteral("no save dialog is available")));
        return;
    }
    // Shared, so that each copy of the callback keeps the same prepared export alive until the
    // dialog drops it.
    auto pending = std::make_shared<const PendingExport>(std::move(*prepared));
    // The dialog may answer only once; a second answer is ignored.
    auto answered = std::make_shared<bool>(false);
    auto answer = [&exporter, pending, answered, done](std::optional<QString> chosen) {
        if (*answered) {
            return;
        }
        *answered = true;
        done(chosen ? exporter.write(*pending, *chosen) : ExportOutcome::cancel());
    };
    try {
        dialog->saveFileName({pending->typeGroup}, pending->suggestedName, answer);
    } catch (...) {
        // If the answer came before the throw, nothing more is reported.
        if (!*answered) {
            *answered = true;
            done(ExportOutcome::failure(exportErrorText(std::current_exception())));
        }
    }
}

}  // namespace tarnwick
