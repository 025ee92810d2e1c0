/*
 * Renders a report through the format table's writer into an atomically written file, and turns a
 * ReportWriteError into the same kind of error text that a failed write gives.
 */
#include "report_file.h"

#include "atomic_file.h"
#include "report_format.h"
#include "report_sink.h"

namespace tarnwick {

std::optional<QString> writeReportFile(const QString& path, ExportFormat format,
                                       const std::vector<ScanResult>& results,
                                       const SiteCatalog& catalog, const QString& generated,
                                       const HtmlReportTexts& texts) {
    try {
        return writeFileAtomically(path, [&](const ByteWriter& write) {
            ReportSink sink(write);
            reportFormat(format).write(
                sink, {results, catalog, generated, texts, fileTargetFolder(path)});
            // Hands on what the sink still holds before the lambda returns.
            sink.flush();
        });
    } catch (const ReportWriteError& error) {
        return QString::fromUtf8(error.what());
    }
}

}  // namespace tarnwick
