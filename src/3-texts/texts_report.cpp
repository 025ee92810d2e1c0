#include "texts_report.h"

#include "app_localizations.h"
#include "enum_table.h"
#include "verdicts.h"

namespace tarnwick {

QString ReportTexts::note() const {
    return tr(
        "Public profiles only. A missing result does not prove an account does not exist, and a "
        "blocked check means the site refused an automated request. Use Tarnwick only for "
        "handles you own or are authorised to investigate.");
}

QString ReportTexts::summary() const {
    return tr(
        "Found on %1 of %2 checkable sites, across %3 categories. %4 blocked, %5 inconclusive.");
}

QString ReportTexts::manualSummary() const {
    return tr(" %1 need a manual check.");
}

namespace {

// Each format's name, on its export button and in the save dialog's type list.
struct FormatName {
    ExportFormat format;
    const char* name;
};
constexpr std::array<FormatName, exportFormatCount> formatNames = {{
    {ExportFormat::csv, QT_TRANSLATE_NOOP("ReportTexts", "CSV")},
    {ExportFormat::json, QT_TRANSLATE_NOOP("ReportTexts", "JSON")},
    {ExportFormat::html, QT_TRANSLATE_NOOP("ReportTexts", "HTML report")},
    {ExportFormat::xlsx, QT_TRANSLATE_NOOP("ReportTexts", "Excel workbook")},
    {ExportFormat::markdown, QT_TRANSLATE_NOOP("ReportTexts", "Markdown")},
}};
static_assert(rowsFollowEnum(formatNames, &FormatName::format),
              "a name for every report format, in declaration order");

}  // namespace

QString ReportTexts::fileType(ExportFormat format) const {
    return tr(formatNames[std::size_t(format)].name);
}

HtmlReportTexts ReportTexts::html() const {
    HtmlReportTexts texts;
    texts.lang = lang();
    texts.language = catalogueLanguage(QLocale(texts.lang));
    texts.title = title();
    texts.generated = generated();
    texts.sites = sites();
    texts.site = site();
    texts.status = status();
    texts.category = category();
    texts.profile = profile();
    texts.note = note();
    for (const Verdict verdict : allVerdicts) {
        texts.verdicts[std::size_t(verdict)] = reportVerdictLabel(verdict);
    }
    texts.summary = summary();
    texts.manualSummary = manualSummary();
    return texts;
}

}  // namespace tarnwick
