#pragma once

#include "app_version.h"
#include "scan_result.h"
#include "site.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace tarnwick {

class ReportSink;

// Declaration order is the order of the save dialog's type groups.
enum class ExportFormat { csv, json, html };
inline constexpr std::array<ExportFormat, 3> allExportFormats = {
    ExportFormat::csv, ExportFormat::json, ExportFormat::html};

// "csv", "json", "html": the file extension and the format's name.
QString exportExtension(ExportFormat format);

// The counts of one handle's results.
struct HandleSummary {
    int total = 0;
    // Indexed by verdict.
    std::array<int, allVerdicts.size()> counts{};
    // Category ids of the sites of the found results, ordered by UTF-16 code unit.
    std::set<QString> categories;

    static HandleSummary of(const std::vector<ScanResult>& results);
    // The same count over rows held elsewhere (a report section, the rows that just arrived).
    static HandleSummary of(const std::vector<const ScanResult*>& results);

    int count(Verdict verdict) const { return counts[std::size_t(verdict)]; }
    // Rows that were really requested: neither skipped nor manual.
    int checkable() const { return total - count(Verdict::skipped) - count(Verdict::manual); }
    int inconclusive() const { return count(Verdict::unclear) + count(Verdict::failed); }
    // Blocked, unclear and failed rows: the "issues" filter's.
    int issues() const;
    // Adds another handle's counts (a run's totals).
    HandleSummary& operator+=(const HandleSummary& other);
};

// The version written into the JSON and HTML reports.
inline constexpr const char* reportAppVersion = appVersion;

// The fixed texts of an HTML report in one language. The engine knows no interface texts: the
// caller fills these from the texts layer.
struct HtmlReportTexts {
    QString language = QLatin1String(catalogueEnglish);  // the category names' language code
    QString lang;                                        // the page's language tag
    QString title;
    QString generated;
    QString sites;  // "%1 sites"
    QString site;
    QString status;
    QString category;
    QString profile;
    QString note;
    // The report label of each verdict, in declaration order.
    std::array<QString, allVerdicts.size()> verdicts;
    // %1 found, %2 checkable, %3 categories, %4 blocked, %5 inconclusive.
    QString summary;
    // Appended when some rows need a manual check: %1 manual.
    QString manualSummary;
};

// The report writers: plain functions of results and catalogue, without I/O.
class Report {
public:
    Report() = delete;

    // A copy in report order: handle (lower case), catalogue category position, site name
    // (lower case); a category the catalogue does not declare sorts last.
    static std::vector<ScanResult> sortedFor(const std::vector<ScanResult>& results,
                                             const SiteCatalog& catalog);
    // The distinct handles in order of first occurrence, compared exactly.
    static QStringList handlesInOrder(const std::vector<ScanResult>& results);

    static QString htmlText(const QString& text);
    static QString htmlAttribute(const QString& text);
    static QString csvField(const QString& text);

    // Each writer streams its UTF-8 text into the sink, so that a report can go straight into
    // its file (see report_file.h); the functions that answer a text collect the same stream.
    // `generated` is already formatted (see timestamp()).
    static void writeHtml(ReportSink& out, const std::vector<ScanResult>& results,
                          const SiteCatalog& catalog, const QString& generated,
                          const HtmlReportTexts& texts);
    static void writeJson(ReportSink& out, const std::vector<ScanResult>& results,
                          const SiteCatalog& catalog, const QString& generated);
    static void writeCsv(ReportSink& out, const std::vector<ScanResult>& results);

    static QString html(const std::vector<ScanResult>& results, const SiteCatalog& catalog,
                        const QString& generated, const HtmlReportTexts& texts);
    static QString json(const std::vector<ScanResult>& results, const SiteCatalog& catalog,
                        const QString& generated);
    static QString csv(const std::vector<ScanResult>& results);

    // UTC, "2025-03-04T09:05:07.120Z", or six fraction digits when the microseconds are not 0.
    static QString timestamp(TimePoint time);

    // The address of the result's profile page as reports print it; the filled template as it
    // stands when the handle does not make a valid address of it.
    static QString profileText(const ScanResult& result);
    // Whether reports may write the address as a link: only web addresses are.
    static bool isWebAddress(const QUrl& address);

    // Indexes into `results` in report order.
    static std::vector<std::uint32_t> reportOrder(const std::vector<ScanResult>& results,
                                                  const SiteCatalog& catalog);
    // The results of each handle in report order, the handles in report order. The sections
    // point into `results`, which must outlive them.
    struct Section {
        QString handle;
        std::vector<const ScanResult*> results;
    };
    static std::vector<Section> sectionsInOrder(const std::vector<ScanResult>& results,
                                                const SiteCatalog& catalog);
};

}  // namespace tarnwick
