#pragma once

#include "report.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tarnwick {

class ReportSink;

// What every report writer is given; each takes the parts its format needs.
struct ReportInput {
    const std::vector<ScanResult>& results;
    const SiteCatalog& catalog;
    const QString& generated;  // see Report::timestamp()
    const HtmlReportTexts& texts;
    // Where a writer that needs files of its own makes them: beside the report's file.
    QString scratchFolder = QString();
};

// One report format: the command line's --out, the window's export buttons and its save
// dialog all read this table, so a new format is one row here (and its name in the texts).
struct ReportFormat {
    ExportFormat format;
    const char* name;
    // The first is written in suggested file names; --out accepts any of them, in any case.
    std::array<const char*, 2> extensions;
    void (*write)(ReportSink& out, const ReportInput& input);
};

extern const std::array<ReportFormat, exportFormatCount> reportFormats;

// In the table's order, which is the order of the buttons and of the --out help.
inline constexpr std::array<ExportFormat, exportFormatCount> allExportFormats = {
    ExportFormat::csv, ExportFormat::json, ExportFormat::html, ExportFormat::xlsx,
    ExportFormat::markdown};

const ReportFormat& reportFormat(ExportFormat format);
// The extension a file of this format is given: "csv", "json", "html", "xlsx", "md".
QString exportExtension(ExportFormat format);
// The format whose extension the path's last component ends with; a name whose only dot is its
// first character has no extension.
std::optional<ExportFormat> exportFormatOfPath(const QString& path);
// ".csv, .json, .html, .xlsx or .md": the extensions that name a format, for messages.
QString exportExtensionList();

}  // namespace tarnwick
