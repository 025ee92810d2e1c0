#include "report_file.h"

#include "atomic_file.h"
#include "report_sink.h"

namespace tarnwick {

std::optional<QString> writeReportFile(const QString& path, ExportFormat format,
                                       const std::vector<ScanResult>& results,
                                       const SiteCatalog& catalog, const QString& generated,
                                       const HtmlReportTexts& texts) {
    return writeFileAtomically(path, [&](const ByteWriter& write) {
        ReportSink sink(write);
        switch (format) {
            case ExportFormat::csv:
                Report::writeCsv(sink, results);
                break;
            case ExportFormat::json:
                Report::writeJson(sink, results, catalog, generated);
                break;
            case ExportFormat::html:
                Report::writeHtml(sink, results, catalog, generated, texts);
                break;
        }
        sink.flush();
    });
}

}  // namespace tarnwick
