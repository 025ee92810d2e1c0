/*
 * Ties each export format to its name, file extensions and writer in one table, and answers
 * lookups from it. The small functions at the top give the writers of Report one common signature,
 * each passing on only the inputs its format takes. Lookups by format index the table directly,
 * while a lookup by path searches the extensions.
 */
#include "report_format.h"

#include "enum_table.h"
#include "report_sink.h"

namespace tarnwick {

namespace {

void csv(ReportSink& out, const ReportInput& in) {
    Report::writeCsv(out, in.results);
}
void json(ReportSink& out, const ReportInput& in) {
    Report::writeJson(out, in.results, in.catalog, in.generated);
}
void html(ReportSink& out, const ReportInput& in) {
    Report::writeHtml(out, in.results, in.catalog, in.generated, in.texts);
}
void xlsx(ReportSink& out, const ReportInput& in) {
    Report::writeXlsx(out, in.results, in.catalog, in.generated, in.scratchFolder);
}
void markdown(ReportSink& out, const ReportInput& in) {
    Report::writeMarkdown(out, in.results, in.catalog, in.generated, in.texts);
}

// A null second extension means the format has just one.
constexpr std::array<ReportFormat, exportFormatCount> formatTable = {{
    {ExportFormat::csv, "csv", {"csv", nullptr}, csv},
    {ExportFormat::json, "json", {"json", nullptr}, json},
    {ExportFormat::html, "html", {"html", "htm"}, html},
    {ExportFormat::xlsx, "xlsx", {"xlsx", nullptr}, xlsx},
    {ExportFormat::markdown, "markdown", {"md", "markdown"}, markdown},
}};
// reportFormat() uses the enum value as an index, so a row out of place would pick another
// format's writer.
static_assert(rowsFollowEnum(formatTable, &ReportFormat::format),
              "one row per format, in declaration order");

constexpr bool followsEnum(const std::array<ExportFormat, exportFormatCount>& formats) {
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (std::size_t(formats[i]) != i) {
            return false;
        }
    }
    return true;
}
static_assert(followsEnum(allExportFormats), "every format once, in declaration order");

}  // namespace

// Copied from a constexpr table, so it is initialised at compile time and ready for other files'
// static initialisers.
const std::array<ReportFormat, exportFormatCount> reportFormats = formatTable;

const ReportFormat& reportFormat(ExportFormat format) {
    return reportFormats[std::size_t(format)];
}

QString exportExtension(ExportFormat format) {
    return QLatin1String(reportFormat(format).extensions[0]);
}

std::optional<ExportFormat> exportFormatOfPath(const QString& path) {
    const QString name = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers both no dot (-1) and a leading one (0): "report" and ".csv" have no format, while
    // "a/b.tar.JSON" gives "JSON" and matches json.
    if (dot <= 0) {
        return std::nullopt;
    }
    const QString extension = name.mid(dot + 1);
    for (const ReportFormat& row : reportFormats) {
        for (const char* known : row.extensions) {
            if (known && extension.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) {
                return row.format;
            }
        }
    }
    return std::nullopt;
}

QString exportExtensionList() {
    QString list;
    for (std::size_t i = 0; i < reportFormats.size(); ++i) {
        if (i > 0) {
            // With five rows, " or " comes before index 4 and ", " before indexes 1 to 3.
            list += i + 1 == reportFormats.size() ? QStringLiteral(" or ") : QStringLiteral(", ");
        }
        list += QLatin1Char('.') + QLatin1String(reportFormats[i].extensions[0]);
    }
    return list;
}

}  // namespace tarnwick
