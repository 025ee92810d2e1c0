#pragma once

#include "report_format.h"
#include "scan_result.h"
#include "state_context.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <vector>

namespace tarnwick {

// The answer of an export: exactly one of path, cancelled and error holds. Only the window's
// save dialog cancels.
struct ExportOutcome {
    std::optional<QString> path;  // absolute path of the written file
    bool cancelled = false;
    std::optional<QString> error;  // "empty" when there was nothing to export

    static ExportOutcome written(QString path) { return {std::move(path), false, std::nullopt}; }
    static ExportOutcome cancel() { return {std::nullopt, true, std::nullopt}; }
    static ExportOutcome failure(QString error) { return {std::nullopt, false, std::move(error)}; }

    bool operator==(const ExportOutcome&) const = default;
};

// One entry of the save dialog's type list.
struct SaveTypeGroup {
    QString label;
    QStringList extensions;  // without the dot

    bool operator==(const SaveTypeGroup&) const = default;
};

// The type group of a format in the interface language.
SaveTypeGroup exportTypeGroup(ExportFormat format);

// "tarnwick-<name>-<yyyyMMdd>.<extension>".
QString exportFileName(const QString& namePart, const QDate& localDate, ExportFormat format);

// The text of a failure caught while exporting, for the outcome's error.
QString exportErrorText(std::exception_ptr failure);

class BatchRun;
class Selection;

// One export as it was asked for: the rows and the report's texts and time are taken then, so
// that results arriving while a file is chosen are not part of it.
struct PendingExport {
    ExportFormat format = ExportFormat::csv;
    // "tarnwick-<handle or batch>-<yyyyMMdd>.<extension>", for the save dialog.
    QString suggestedName;
    // The format's entry in the save dialog's type list, in the interface language.
    SaveTypeGroup typeGroup;
    std::vector<ScanResult> results;
    // The report speaks the language in force when it was asked for.
    HtmlReportTexts texts;
    TimePoint at{};
};

// Writes the batch's results, every handle whatever is selected or filtered, to a file the
// window has chosen.
class ResultExport {
public:
    ResultExport(const StateContext& context, const BatchRun& run, const Selection& selection);

    // The export of the batch's results in this format as they are now; none when there is
    // nothing to export.
    std::optional<PendingExport> prepare(ExportFormat format) const;
    // Writes it at the path (a relative one under the current folder), replacing any file
    // there; answers the absolute path written, or why not.
    ExportOutcome write(const PendingExport& pending, const QString& path) const;

private:
    const StateContext& _context;
    const BatchRun& _run;
    const Selection& _selection;
};

}  // namespace tarnwick
