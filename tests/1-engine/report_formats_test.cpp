/*
 * Tests the Markdown and xlsx reports, the table of export formats and the verdict colours in the
 * HTML style sheet, with site names and handles chosen to upset tables, markup, formulas and sheet
 * names. Fixture pairs each hostile handle with five sites, and the tests pass those results to
 * Report::writeMarkdown with a sink, or to writeReportFile with a path in a temporary folder.
 * Markdown is checked as text, line by line. A workbook is read back by a Python script that
 * prints JSON, so the checks see cells as a separate reader does. Expected counts and sheet
 * positions follow from the hostile lists, so a new entry there moves them.
 */
#include "report_colors.h"
#include "report_file.h"
#include "report_fixture.h"
#include "report_format.h"
#include "report_sink.h"
#include "support/texts_in.h"
#include "texts_report.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdlib>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>

namespace tarnwick {
namespace {

using test::at;
using test::result;
using V = Verdict;
using R = DetectionRule;

// Site names that try to break a table, inject markup or become a formula.
const char* hostileCatalogJson = R"json({
  "upstream": {"name": "Sherlock", "license": "MIT"},
  "categories": [{"id": "dev", "name": "Dev | *ops*", "nameZh": "开发者"}],
  "sites": [
    {"id": "pipe", "name": "Pipe | *star* _u_", "category": "dev",
     "url": "https://pipe.example/{}", "errorType": "status_code"},
    {"id": "link", "name": "[x](javascript:alert(1)) `c` <img src=x>", "category": "dev",
     "url": "https://link.example/a(b)/{}", "errorType": "status_code"},
    {"id": "formula", "name": "=HYPERLINK(\"http://evil\")", "category": "dev",
     "url": "https://formula.example/{}", "errorType": "status_code"},
    {"id": "zh", "name": "微博\nnext line", "category": "dev",
     "url": "https://weibo.example/{}", "errorType": "status_code"},
    {"id": "script", "name": "Script", "category": "dev",
     "url": "javascript:alert('{}')", "errorType": "status_code"}
  ]
})json";

// Handles that spreadsheets and Markdown readers like to reinterpret.
const std::vector<QString> hostileHandles = {
    QStringLiteral("0012"),
    QStringLiteral("1e5"),
    QStringLiteral("2025-03-04"),
    QStringLiteral("=cmd|' /C calc'!A0"),
    QStringLiteral("a|b*c_d"),
    QStringLiteral("<b>bold</b>"),
    QStringLiteral("a_very_long_handle_that_is_longer_than_31_characters_one"),
    QStringLiteral("a_very_long_handle_that_is_longer_than_31_characters_two"),
    QString::fromUtf8("历史记录用户"),
    QStringLiteral("History"),
    QStringLiteral("summary"),
    QStringLiteral("'quoted'"),
    QStringLiteral("a[b]:c*?/\\d"),
};

// The shared input: 13 handles times 5 sites gives 65 results, grouped by handle in the order of
// hostileHandles.
struct Fixture {
    // Default member initialisers run before the constructor's body, so the catalogue is decoded
    // by the time result() is given it.
    SiteCatalog catalog = SiteCatalog::decode(std::string(hostileCatalogJson));
    std::vector<ScanResult> results;

    // Every handle gets the same five verdicts: two found, one not found, one blocked, one failed.
    // The summary sentence, the summary sheet's counts and the six rows per sheet all rest on this
    // mix, so a change here has to be carried through to those checks.
    Fixture() {
        for (const QString& handle : hostileHandles) {
            // A not-found row first in the catalogue's order, so "found first" is visible.
            results.push_back(result(catalog, handle, "pipe", V::notFound, R::missingStatus, 404));
            results.push_back(result(catalog, handle, "link", V::found, R::claimedStatus, 200));
            results.push_back(result(catalog, handle, "formula", V::blocked, R::browserCheck, 403));
            results.push_back(result(catalog, handle, "zh", V::found, R::claimedStatus, 200));
            // No HTTP status is passed, since a network problem leaves no answer to take one from.
            results.push_back(result(catalog, handle, "script", V::failed, R::networkProblem));
        }
    }
};

// A fixed time handed to the reports, so that the expected text can spell it out.
const QString generated = QStringLiteral("2025-03-04T10:00:00.000Z");

// A cell border: a pipe without a backslash before it.
int borders(const QString& line) {
    int count = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // The test for i == 0 comes first, so that line[i - 1] is not read before the line's
        // start. For "| a\|b | c |" the count is 3, as the escaped pipe inside the first cell is
        // passed over.
        if (line[i] == QLatin1Char('|') && (i == 0 || line[i - 1] != QLatin1Char('\\'))) {
            ++count;
        }
    }
    return count;
}

// Goes through allExportFormats and checks that the lookups by format, by extension and by path
// agree with each other.
TEST(ReportFormats, EveryFormatHasItsRowExtensionAndName) {
    std::set<QString> extensions;
    for (const ExportFormat format : allExportFormats) {
        const ReportFormat& row = reportFormat(format);
        // The row names its own format, so a lookup that returns another format's row is noticed.
        EXPECT_EQ(row.format, format);
        // A format without a writer ends the test here, while the checks below let it go on to the
        // next format.
        ASSERT_NE(row.write, nullptr);
        const QString extension = exportExtension(format);
        EXPECT_FALSE(extension.isEmpty());
        // insert() reports false for a value already in the set. Two formats with one extension
        // would leave exportFormatOfPath unable to tell them apart.
        EXPECT_TRUE(extensions.insert(extension).second) << extension.toStdString();
        // The round trip uses upper case on purpose: a path such as "dir/r.XLSX" has to give the
        // same format as its lower-case form.
        EXPECT_EQ(exportFormatOfPath(QStringLiteral("dir/r.") + extension.toUpper()), format);
        EXPECT_FALSE(ReportTexts().fileType(format).isEmpty());
        EXPECT_TRUE(exportExtensionList().contains(QLatin1Char('.') + extension));
    }
    // Cases the loop does not reach: "htm" is a second spelling of html, a name that is nothing
    // but ".md" has no extension to go by, and "xls" is not taken for xlsx.
    EXPECT_EQ(exportFormatOfPath(QStringLiteral("notes.md")), ExportFormat::markdown);
    EXPECT_EQ(exportFormatOfPath(QStringLiteral("r.htm")), ExportFormat::html);
    EXPECT_EQ(exportFormatOfPath(QStringLiteral(".md")), std::nullopt);
    EXPECT_EQ(exportFormatOfPath(QStringLiteral("r.xls")), std::nullopt);
}

// The colours exist both as numbers from reportVerdictColor and as text in the style sheet. This
// test ties the two together, so a colour changed in one place alone fails.
TEST(ReportFormats, TheHtmlStyleSheetShowsTheReportColours) {
    const SiteCatalog catalog = SiteCatalog::decode(std::string(hostileCatalogJson));
    // No results are needed, because the style sheet is part of the page even when the list is
    // empty.
    const QString page = Report::html({}, catalog, generated, ReportTexts().html());
    for (const Verdict verdict : allVerdicts) {
        // The colour is written as six hexadecimal digits in lower case, filled with zeros on the
        // left. For found this gives ".found{color:#c8f26b}", and the sheet has to match it to the
        // letter, without spaces.
        const QString rule = QStringLiteral(".%1{color:#%2}")
                                 .arg(verdictName(verdict))
                                 .arg(reportVerdictColor(verdict), 6, 16, QLatin1Char('0'));
        EXPECT_TRUE(page.contains(rule)) << rule.toStdString();
    }
}

// Reads the output once from top to bottom, counting headings and rows and remembering the last
// verdict seen, then looks for a few whole pieces of text that the line checks cannot pin down.
TEST(MarkdownReport, HostileNamesStayInTheirCellsLineByLine) {
    const Fixture f;
    ReportSink sink;
    // The words are collected while English is in force, so the expected sentences do not depend
    // on the language of the machine.
    const HtmlReportTexts texts = test::inLanguage("en", [] { return ReportTexts().html(); });
    Report::writeMarkdown(sink, f.results, f.catalog, generated, texts);
    const QStringList lines = sink.toQString().split(QLatin1Char('\n'));

    // value() gives an empty string for a line that is not there, so a report that is too short
    // fails the comparison instead of reading past the list.
    EXPECT_EQ(lines.value(0), QStringLiteral("# Tarnwick report"));
    EXPECT_EQ(lines.value(2), QString::fromUtf8("Report generated 2025-03-04T10:00:00.000Z · v") +
                                  QLatin1String(reportAppVersion) + QStringLiteral(" · 5 sites"));
    int headings = 0;
    int rows = 0;
    // Empty at the start of a handle's section, then "found" or "other" after each row. A found
    // row that follows "other" breaks the order. Without sorting, the not-found "pipe" row would
    // come first and the "link" row after it would fail.
    QString lastVerdict;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("## @"))) {
            ++headings;
            // The order starts afresh with each handle; otherwise the last row of one table would
            // be held against the first row of the next.
            lastVerdict.clear();
            // The heading's text has no markup left: every special character is escaped.
            EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("[^\\\\][|*_<`\\[]"))))
                << line.toStdString();
        }
        // Headings, summaries, the closing note and blank lines all pass through here and skip the
        // table checks below.
        if (!line.startsWith(QLatin1Char('|'))) {
            // Nothing outside a table may open a tag or a link.
            EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("(^|[^\\\\])[<\\[]"))))
                << line.toStdString();
            continue;
        }
        // Four cells on every line of every table.
        EXPECT_EQ(borders(line), 5) << line.toStdString();
        EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("(^|[^\\\\])<"))))
            << line.toStdString();
        // The header and the dashes under it must have the right number of cells too, but they are
        // not results and stay out of the row count.
        if (line.startsWith(QStringLiteral("| Site")) || line.startsWith(QStringLiteral("| ---"))) {
            continue;
        }
        ++rows;
        // Found rows first, then the others.
        const bool found = line.contains(QStringLiteral("| Found |"));
        if (found) {
            EXPECT_NE(lastVerdict, QStringLiteral("other")) << line.toStdString();
        }
        lastVerdict = found ? QStringLiteral("found") : QStringLiteral("other");
        // Only web addresses become links; the script address stays escaped text.
        if (line.contains(QStringLiteral("javascript:alert('"))) {
            EXPECT_FALSE(line.contains(QStringLiteral("](javascript"))) << line.toStdString();
        }
    }
    // One heading per handle and one row per result, so nothing is dropped or written twice
    // without changing a total: 13 headings and 65 rows.
    EXPECT_EQ(headings, int(hostileHandles.size()));
    EXPECT_EQ(rows, int(f.results.size()));

    const QString text = lines.join(QLatin1Char('\n'));
    // The "link" site's row for the handle "0012". Brackets, backticks and angle brackets of the
    // name are escaped, which leaves its script address as plain text. The parentheses in the real
    // address are escaped as well, because a bare closing one could end the link's target early.
    // The handle keeps its leading zeros.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "| \\[x\\](javascript:alert(1)) \\`c\\` \\<img src=x\\> | Found | Dev \\| \\*ops\\* | "
        "[link.example](https://link.example/a\\(b\\)/0012) |")))
        << text.toStdString();
    // The pipe, star and underscore are escaped in a heading too, although a heading has no cells
    // to break.
    EXPECT_TRUE(text.contains(QStringLiteral("## @a\\|b\\*c\\_d")));
    // A line break in a name is shown, not followed.
    EXPECT_TRUE(text.contains(QString::fromUtf8("| 微博\\\\x0anext line | Found |")));
    // The blank line before the dashes is needed: in Markdown, dashes directly below a line of
    // text turn that text into a heading instead of drawing a rule.
    EXPECT_TRUE(text.endsWith(
        QStringLiteral("\n---\n\nPublic profiles only. A missing result does not prove an account "
                       "does not exist, and a blocked check means the site refused an automated "
                       "request. Use Tarnwick only for handles you own or are authorised to "
                       "investigate.\n")));
    // Follows from the five verdicts in Fixture: all five sites count as checkable, the two found
    // ones share the category "dev", and the failed one is the inconclusive one.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "Found on 2 of 5 checkable sites, across 1 category. 1 blocked, 1 inconclusive.")));
}

// Checks that title, column heads and category names all follow the language of the texts passed
// in.
TEST(MarkdownReport, InChineseWithTheHtmlReportsWords) {
    const Fixture f;
    ReportSink sink;
    const HtmlReportTexts texts = test::inLanguage("zh", [] { return ReportTexts().html(); });
    // The first five results are the rows of the first handle, so the report holds a single table.
    Report::writeMarkdown(sink, {f.results.begin(), f.results.begin() + 5}, f.catalog, generated,
                          texts);
    const QString text = sink.toQString();
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("# Tarnwick 报告\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("| 站点 | 状态 | 分类 | 资料 |")));
    // The category's nameZh from the catalogue, used in place of its name.
    EXPECT_TRUE(text.contains(QString::fromUtf8("| 开发者 |")));
}

// The workbook as openpyxl reads it back, with Debian's Python, where python3-openpyxl is.
nlohmann::json readWorkbook(const QString& path) {
    const QString debian = QStringLiteral("/usr/bin/python3");
    const QString interpreter =
        QFileInfo(debian).isExecutable() ? debian : QStringLiteral("python3");
    QProcess python;
    // start() does not wait for the script. The wait below allows it 60 seconds.
    python.start(interpreter,
                 {QStringLiteral(TARNWICK_SOURCE_DIR "/tests/1-engine/read_workbook.py"), path});
    // The ASSERT macros return without a value and cannot be used in a function that returns one.
    // These checks therefore only record a failure, and callers assert that "sheets" is present
    // before they go on.
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Output that is empty or not JSON makes parse() throw, and the calling test fails at that
    // point.
    return nlohmann::json::parse(python.readAllStandardOutput().toStdString());
}

// Writes the whole fixture as a workbook and checks it in three passes: rules that hold for every
// sheet, then the summary, then each handle's own sheet.
TEST(WorkbookReport, ReadBackSheetsTextsLinksAndFrozenHeader) {
    const Fixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.xlsx"));
    // An empty optional means the file was written. Anything else stops the test, as there would
    // be nothing to read.
    ASSERT_EQ(writeReportFile(path, ExportFormat::xlsx, f.results, f.catalog, generated,
                              HtmlReportTexts{}),
              std::nullopt);
    // Only the report is left in the folder: the temporary file was renamed over it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("report.xlsx")});
    const nlohmann::json book = readWorkbook(path);
    ASSERT_TRUE(book.contains("sheets"));
    EXPECT_EQ(book["title"], "Tarnwick report");
    EXPECT_EQ(book["description"], std::string("Tarnwick ") + reportAppVersion);

    const nlohmann::json& sheets = book["sheets"];
    // The summary comes first, followed by one sheet per handle: 14 in all.
    ASSERT_EQ(sheets.size(), hostileHandles.size() + 1);
    EXPECT_EQ(sheets[0]["name"], "Summary");
    // Excel treats sheet names that differ only in case as the same, so they are compared in lower
    // case. The handle "summary" would otherwise clash with the "Summary" sheet.
    std::set<std::string> lowerNames;
    for (const nlohmann::json& sheet : sheets) {
        const QString name = QString::fromStdString(sheet["name"].get<std::string>());
        // Counted in code points, so a character stored as two UTF-16 units counts once.
        EXPECT_LE(name.toUcs4().size(), 31) << name.toStdString();
        EXPECT_FALSE(name.contains(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]"))));
        // Excel accepts no apostrophe at either end of a sheet name, which is what the handle
        // "'quoted'" tries.
        EXPECT_FALSE(name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')));
        EXPECT_TRUE(lowerNames.insert(name.toLower().toStdString()).second) << name.toStdString();
        // Excel keeps the name "History" for itself, in any case, so the handle "History" needs
        // another one.
        EXPECT_NE(name.toLower(), QStringLiteral("history"));
        // Freezing at A2 keeps the first row, the column names, in view.
        EXPECT_EQ(sheet["freeze"], "A2");
        EXPECT_FALSE(sheet["filter"].is_null());
        // Printed: as wide as the page, as many pages long as it takes, the header on each.
        const nlohmann::json& printed = sheet["print"];
        EXPECT_EQ(printed["orientation"], "landscape");
        EXPECT_EQ(printed["fitToPage"], true);
        EXPECT_EQ(printed["fitToWidth"], 1);
        EXPECT_EQ(printed["fitToHeight"], 0);
        EXPECT_EQ(printed["titleRows"], "$1:$1");
    }

    // The summary: one row per handle in the JSON report's order, counts as numbers.
    const nlohmann::json& summary = sheets[0]["rows"];
    ASSERT_EQ(summary.size(), hostileHandles.size() + 1);
    EXPECT_EQ(summary[0][0]["value"], "handle");
    EXPECT_EQ(summary[0][2]["value"], "found");
    // Filled from the summary's links and used again below, where each handle's sheet is known and
    // the link can be compared with its name.
    std::map<std::string, std::string> sheetOfHandle;
    for (std::size_t r = 1; r < summary.size(); ++r) {
        const nlohmann::json& cell = summary[r][0];
        // Type "s" is text. As a number, "0012" would lose its zeros and "1e5" would become
        // 100000.
        EXPECT_EQ(cell["type"], "s");
        EXPECT_EQ(summary[r][1]["value"], 5);
        EXPECT_EQ(summary[r][2]["value"], 2);
        // Asserted before the link is stored as a string, because a null cannot be converted to
        // one.
        ASSERT_TRUE(cell["link"].is_string());
        sheetOfHandle[cell["value"]] = cell["link"];
    }
    // Every handle typed as it was, text and never a number, date or formula.
    for (const QString& handle : hostileHandles) {
        EXPECT_EQ(sheetOfHandle.count(handle.toStdString()), 1u) << handle.toStdString();
    }

    for (std::size_t s = 1; s < sheets.size(); ++s) {
        const nlohmann::json& rows = sheets[s]["rows"];
        // The column names and the five results of one handle.
        ASSERT_EQ(rows.size(), 6u);
        // The order is part of the check, and the code below relies on it: column 3 is the verdict
        // and column 4 the address.
        const std::vector<std::string> columns = {"handle", "site",        "category",  "verdict",
                                                  "url",    "http_status", "checked_at"};
        for (std::size_t c = 0; c < columns.size(); ++c) {
            EXPECT_EQ(rows[0][c]["value"], columns[c]);
        }
        for (std::size_t r = 1; r < rows.size(); ++r) {
            for (const nlohmann::json& cell : rows[r]) {
                // Empty cells are passed over. Whatever is filled in must be text, and that
                // includes the HTTP status.
                if (!cell["value"].is_null()) {
                    EXPECT_EQ(cell["type"], "s") << cell.dump();
                }
            }
            const std::string verdict = rows[r][3]["value"];
            const std::string url = rows[r][4]["value"];
            // A link where the HTML report makes one: a valid web address, not the filled
            // template of a handle the site's address cannot take.
            const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
            if (Report::isWebAddress(address)) {
                // The expected target is the percent-encoded address, so a Chinese handle is
                // compared in its escaped form, however the cell's own text shows it.
                EXPECT_EQ(rows[r][4]["link"], address.toString(QUrl::FullyEncoded).toStdString());
            } else {
                EXPECT_TRUE(rows[r][4]["link"].is_null()) << url;
            }
            // The HTML report's colours.
            const std::map<std::string, std::string> fills = {{"found", "FFC8F26B"},
                                                              {"notFound", "FF9AA49D"},
                                                              {"blocked", "FFE0A45C"},
                                                              {"failed", "FFD47A7A"}};
            // Each fill is FF for full opacity followed by the colour's six digits. at() throws
            // for a verdict that is not listed, so a verdict added to Fixture needs its colour
            // here as well.
            EXPECT_EQ(rows[r][3]["fill"], fills.at(verdict)) << verdict;
        }
        // All rows of a sheet belong to one handle, so the first one is enough to identify it.
        const std::string handle = rows[1][0]["value"];
        // The link names the sheet between apostrophes, doubling its own.
        const QString name = QString::fromStdString(sheets[s]["name"].get<std::string>())
                                 .replace(QLatin1Char('\''), QStringLiteral("''"));
        // For the handle "History" the link is "#'History (2)'!A1". A handle missing from the map
        // gives an empty string here, which fails the comparison.
        EXPECT_EQ(sheetOfHandle[handle], "#'" + name.toStdString() + "'!A1") << handle;
    }
    // Sheet names: unique, cut to 31 characters.
    // Sheets in the report's order: handles by their lower case.
    EXPECT_EQ(sheets[8]["name"], "a_very_long_handle_that_is_long");
    // The number has to fit within the limit too: 27 characters of the handle and the four of "
    // (2)" make 31.
    EXPECT_EQ(sheets[9]["name"], "a_very_long_handle_that_is_ (2)");
    EXPECT_EQ(sheets[11]["name"], "History (2)");
    // No other handle is called "summary"; the clash is with the first sheet.
    EXPECT_EQ(sheets[12]["name"], "summary (2)");
    // The apostrophes became underscores. The sheet comes right after the summary because an
    // apostrophe sorts before digits and letters.
    EXPECT_EQ(sheets[1]["name"], "_quoted_");
}

// Characters XML cannot hold, in a handle (the summary's link text and every row) and in a site's
// name, and texts that already look like Excel's escape: the workbook opens, and each reads back
// as typed.
TEST(WorkbookReport, ControlCharactersAndEscapeLookalikesReadBackAsTyped) {
    const SiteCatalog catalog = SiteCatalog::decode(std::string(R"json({
      "categories": [{"id": "dev", "name": "Dev"}],
      "sites": [{"id": "bell", "name": "Be\u0007ll_x0041_", "category": "dev",
                 "url": "https://bell.example/{}", "errorType": "status_code"}]})json"));
    // The first literal is in two parts because \x takes in every hexadecimal digit that follows:
    // "\x01b" would be the single character 0x1b. The texts "_x0041_" and "_x001f_" have the form
    // Excel reads as an escaped character, so a writer that left them alone would see them come
    // back as "A" and a control character.
    const std::vector<QString> handles = {
        QStringLiteral("a\x01"
                       "b"),
        QStringLiteral("cr\rlf\ntab\tend\x1f"),
        QStringLiteral("a_x0041_b"),
        QStringLiteral("_x001f__x00"),
        QString(QChar(0xFFFE)) + "nope",
    };
    std::vector<ScanResult> results;
    for (const QString& handle : handles) {
        results.push_back(result(catalog, handle, "bell", V::found, R::claimedStatus, 200));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.xlsx"));
    ASSERT_EQ(
        writeReportFile(path, ExportFormat::xlsx, results, catalog, generated, HtmlReportTexts{}),
        std::nullopt);
    const nlohmann::json book = readWorkbook(path);
    ASSERT_TRUE(book.contains("sheets"));
    const nlohmann::json& sheets = book["sheets"];
    ASSERT_EQ(sheets.size(), handles.size() + 1);
    // Gathered in sets because the sheets follow the report's order and not the order in which the
    // handles are listed above.
    std::set<std::string> summaryHandles;
    for (std::size_t r = 1; r < sheets[0]["rows"].size(); ++r) {
        const nlohmann::json& cell = sheets[0]["rows"][r][0];
        summaryHandles.insert(cell["value"].get<std::string>());
        // The link's own text is the handle too, not a text of its own.
        EXPECT_EQ(cell["shown"], cell["value"]);
    }
    std::set<std::string> rowHandles;
    for (std::size_t s = 1; s < sheets.size(); ++s) {
        // Each handle has one result, so row 1 is the only one below the column names.
        const nlohmann::json& row = sheets[s]["rows"][1];
        rowHandles.insert(row[0]["value"].get<std::string>());
        EXPECT_EQ(row[1]["value"], "Be\x07ll_x0041_");
    }
    // toStdString() gives UTF-8, the encoding of the strings in the parsed JSON, so the sets can
    // be compared directly.
    std::set<std::string> typed;
    for (const QString& handle : handles) {
        typed.insert(handle.toStdString());
    }
    EXPECT_EQ(summaryHandles, typed);
    EXPECT_EQ(rowHandles, typed);
}

// A large batch: the workbook's sheets are streamed through a file each where the process may
// keep that many open (raising its own soft limit), and held in memory where it may not. Both
// give the whole workbook. Each case runs in a child, as a lowered hard limit stays lowered.
TEST(WorkbookReportDeathTest, WrittenWhateverTheLimitOnOpenFiles) {
    // Forked where it stands, so that the child writes where the parent reads.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Only the catalogue is used here; the results are built below.
    const Fixture f;
    // With the summary this makes 301 sheets, far above the limit of 64 open files set in the
    // child.
    constexpr int handles = 300;
    std::vector<ScanResult> results;
    for (int h = 0; h < handles; ++h) {
        // Three digits with leading zeros, "h000" to "h299", make the order as text the same as
        // the order as numbers, so "h299" is the last sheet.
        results.push_back(result(f.catalog, QStringLiteral("h%1").arg(h, 3, 10, QLatin1Char('0')),
                                 "link", V::found, R::claimedStatus, 200));
    }
    // With lowerHard false only the soft limit drops, and the process may raise it again up to the
    // hard one. With lowerHard true that way is closed for an ordinary process.
    struct Case {
        const char* name;
        bool lowerHard;
    };
    for (const Case& c :
         {Case{"soft limit below the sheets", false}, Case{"hard limit below the sheets", true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.xlsx"));
        // The block runs in a forked child, which ends with 0 only if both the limit was set and
        // the report was written. It leaves through _Exit, which runs no destructors, so the
        // child's copy of dir does not delete the folder that the parent is about to read.
        EXPECT_EXIT(
            {
                rlimit limit{};
                getrlimit(RLIMIT_NOFILE, &limit);
                limit.rlim_cur = 64;
                if (c.lowerHard) {
                    limit.rlim_max = 64;
                }
                const bool lowered = setrlimit(RLIMIT_NOFILE, &limit) == 0;
                const bool written = writeReportFile(path, ExportFormat::xlsx, results, f.catalog,
                                                     generated, HtmlReportTexts{}) == std::nullopt;
                std::_Exit(lowered && written ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
        // Back in the parent, whose own limits were not touched, so Python starts under normal
        // conditions.
        const nlohmann::json book = readWorkbook(path);
        ASSERT_TRUE(book.contains("sheets"));
        const nlohmann::json& sheets = book["sheets"];
        ASSERT_EQ(sheets.size(), std::size_t(handles + 1));
        EXPECT_EQ(sheets[0]["rows"].size(), std::size_t(handles + 1));
        // Index 300 is the last sheet, as index 0 is the summary. If sheets were lost along the
        // way, the end of the workbook is where it would show.
        const nlohmann::json& last = sheets[handles]["rows"];
        ASSERT_EQ(last.size(), 2u);
        EXPECT_EQ(last[1][0]["value"], "h299");
        EXPECT_EQ(last[1][3]["value"], "found");
        EXPECT_TRUE(last[1][4]["link"].is_string());
    }
}

}  // namespace
}  // namespace tarnwick
