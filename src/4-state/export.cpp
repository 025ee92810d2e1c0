/*
 * Exports a batch in two steps joined only by the PendingExport handed between them. prepare()
 * walks the run's entries, gathers rows, texts and time, and suggests a file name; write() takes
 * that bundle and a path and has writeReportFile() produce the file. write() turns both a reported
 * error and a thrown exception into a failed ExportOutcome, while prepare() catches nothing.
 */
#include "export.h"

#include "batch_run.h"
#include "report_file.h"
#include "selection.h"
#include "texts_report.h"

#include <QDateTime>
#include <QFileInfo>

#include <chrono>
#include <exception>

namespace tarnwick {

SaveTypeGroup exportTypeGroup(ExportFormat format) {
    return {ReportTexts().fileType(format), {exportExtension(format)}};
}

QString exportFileName(const QString& namePart, const QDate& localDate, ExportFormat format) {
    return QStringLiteral("tarnwick-") + namePart + QLatin1Char('-') +
           localDate.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('.') +
           exportExtension(format);
}

// Rethrows the failure because an exception_ptr gives no other access to its message. The pointer
// must not be null, which std::rethrow_exception requires.
QString exportErrorText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

ResultExport::ResultExport(const StateContext& context, const BatchRun& run,
                           const Selection& selection)
    : _context(context), _run(run), _selection(selection) {}

std::optional<PendingExport> ResultExport::prepare(ExportFormat format) const {
    const std::deque<BatchEntry>& batch = _run.batch();
    // Counting first settles the empty case, also for entries without rows, and sizes the vector
    // once: entries with 3, 0 and 5 rows reserve 8.
    std::size_t count = 0;
    for (const BatchEntry& entry : batch) {
        count += entry.results.size();
    }
    if (count == 0) {
        return std::nullopt;
    }
    PendingExport pending;
    pending.format = format;
    pending.results.reserve(count);
    for (const BatchEntry& entry : batch) {
        pending.results.insert(pending.results.end(), entry.results.begin(), entry.results.end());
    }
    pending.texts = ReportTexts().html();
    pending.at = _context.clock();
    // Qt takes whole milliseconds and answers in local time, so the name carries the user's date:
    // 23:30 UTC on 1 May is 2 May at UTC+2.
    const qint64 millis =
        std::chrono::floor<std::chrono::milliseconds>(pending.at.time_since_epoch()).count();
    const QDate localDate = QDateTime::fromMSecsSinceEpoch(millis).date();

    // The selection affects the name alone; the rows above come from every entry.
    QString namePart = QStringLiteral("batch");
    if (_selection.selectedHandle()) {
        namePart = *_selection.selectedHandle();
    } else if (batch.size() == 1) {
        namePart = batch.front().handle;
    }
    pending.suggestedName = exportFileName(namePart, localDate, format);
    pending.typeGroup = exportTypeGroup(format);
    return pending;
}

ExportOutcome ResultExport::write(const PendingExport& pending, const QString& path) const {
    try {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (const std::optional<QString> error =
                writeReportFile(absolute, pending.format, pending.results, _context.catalog,
                                Report::timestamp(pending.at), pending.texts)) {
            return ExportOutcome::failure(*error);
        }
        return ExportOutcome::written(absolute);
    } catch (...) {
        return ExportOutcome::failure(exportErrorText(std::current_exception()));
    }
}

}  // namespace tarnwick
