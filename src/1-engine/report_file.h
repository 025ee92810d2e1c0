#pragma once

#include "report.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarnwick {

// Renders a report straight into its file, which is written atomically (see atomic_file.h).
// `generated` is the report time as timestamp() formats it; `texts` are used by the reports
// meant for reading (HTML, Markdown).
// Answers the error text, or none when the file is written.
std::optional<QString> writeReportFile(const QString& path, ExportFormat format,
                                       const std::vector<ScanResult>& results,
                                       const SiteCatalog& catalog, const QString& generated,
                                       const HtmlReportTexts& texts);

}  // namespace tarnwick
