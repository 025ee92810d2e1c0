#pragma once

#include "cli_support.h"
#include "report.h"
#include "scan_result.h"

#include <vector>

namespace tarnwick {

class SiteCatalog;

// In catalogue order; sites the catalogue does not hold go last, by name.
void sortResults(const SiteCatalog& catalog, std::vector<ScanResult>& results);
// The text rows; "not found" only with `all`.
void printRows(const Reporter& reporter, const std::vector<ScanResult>& results, bool all);
// Writes the report and returns its absolute path. Throws a usage CliError when it cannot.
QString writeReport(const SiteCatalog& catalog, const QString& path, ExportFormat format,
                    const std::vector<ScanResult>& results);

}  // namespace tarnwick
