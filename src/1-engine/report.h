#pragma once

#include "app_version.h"
#include "scan_result.h"
#include "site.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace tarnwick {

class ReportSink;

// The report formats; each one's extensions and writer are its row of reportFormats
// (report_format.h), whose order is the order of the export buttons.
enum class ExportFormat { csv, json, html, xlsx, markdown };
inline constexpr std::size_t exportFormatCount = 5;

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
    // Rows that were really requested: those of a verdict that some filter shows.
    int checkable() const;
    int inconclusive() const { return count(Verdict::unclear) + count(Verdict::failed); }
    // Blocked, unclear and failed rows: the "issues" filter's.
    int issues() const;
    // Adds another handle's counts (a run's totals).
    HandleSummary& operator+=(const HandleSummary& other);
};

// A report that could not be written for a reason of the file system, such as a full disk: its
// text is the system's reason, which writeReportFile answers as it does a failed write.
struct ReportWriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The version written into the JSON and HTML reports.
inline constexpr const char* reportAppVersion = appVersion;

// The fixed texts of the reports meant for reading (HTML and Markdown) in one language. The
// engine knows no interface texts: the caller fills these from the texts layer.
struct HtmlReportTexts {
    QString language = QLatin1String(catalogueEnglish);  // the category names' language code
    QString lang;                                        // the page's language tag
    QString title;
    QString generated;
    // The counts' words come whole from the texts layer, each in its plural form; unfilled,
    // they are empty.
    std::function<QString(qsizetype sites)> sites = [](qsizetype) { return QString(); };
    QString site;
    QString status;
    QString category;
    QString profile;
    QString note;
    // The report label of each verdict, in declaration order.
    std::array<QString, allVerdicts.size()> verdicts;
    std::function<QString(int found, int checkable, int categories, int blocked, int inconclusive)>
        summary = [](int, int, int, int, int) { return QString(); };
    // Appended when some rows need a manual check.
    std::function<QString(int manual)> manualSummary = [](int) { return QString(); };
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
    // Quoted where it must be; text a spreadsheet program would run as a formula gets a
    // leading apostrophe.
    static QString csvField(const QString& text);
    // Data as Markdown text: nothing in it can end a table cell or become markup.
    static QString markdownText(const QString& text);
    // The line under each handle's heading in the reports meant for reading.
    static QString summarySentence(const HandleSummary& summary, const HtmlReportTexts& texts);

    // Each writer streams its UTF-8 text into the sink, so that a report can go straight into
    // its file (see report_file.h); the functions that answer a text collect the same stream.
    // `generated` is already formatted (see timestamp()).
    static void writeHtml(ReportSink& out, const std::vector<ScanResult>& results,
                          const SiteCatalog& catalog, const QString& generated,
                          const HtmlReportTexts& texts);
    static void writeJson(ReportSink& out, const std::vector<ScanResult>& results,
                          const SiteCatalog& catalog, const QString& generated);
    static void writeCsv(ReportSink& out, const std::vector<ScanResult>& results);
    // A workbook: a summary sheet, then one sheet per handle with the CSV report's columns.
    // The library's files are made in `scratchFolder` (see ScratchFile in atomic_file.h), the
    // system's temporary folder when it is empty. Throws ReportWriteError when they cannot be
    // written.
    static void writeXlsx(ReportSink& out, const std::vector<ScanResult>& results,
                          const SiteCatalog& catalog, const QString& generated,
                          const QString& scratchFolder = QString());
    // GitHub-flavoured Markdown with the HTML report's words: one table per handle, its found
    // rows first.
    static void writeMarkdown(ReportSink& out, const std::vector<ScanResult>& results,
                              const SiteCatalog& catalog, const QString& generated,
                              const HtmlReportTexts& texts);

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
