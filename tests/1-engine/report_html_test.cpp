/*
 * Checks the page that Report::html returns, first as whole documents in English and Chinese, then
 * for single rules: sections per handle, which addresses become links, and how control characters
 * are shown. The whole documents are put together from head(), the style sheet, the table's
 * opening and the closing note, with the result rows written out between them. These comparisons
 * are exact, so a change to the report's markup, style or wording has to be made in the expected
 * pieces as well.
 */
#include "app_localizations.h"
#include "report.h"
#include "report_fixture.h"
#include "support/texts_in.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// The report's words in a language, as the interface installs its translation.
HtmlReportTexts reportTexts(const char* language) {
    // The words are read inside the callback, while the language is in force, and returned as a
    // value that can be passed to Report::html afterwards.
    return test::inLanguage(language, [] { return ReportTexts().html(); });
}

using test::at;
using test::reportCatalog;
using test::reportResults;
using test::result;
using V = Verdict;
using R = DetectionRule;

// Handed to the report as its time, so that the expected pages can contain it word for word.
const QString generated = QStringLiteral("2025-03-04T10:00:00.000Z");

// An expected copy, written out here and not taken from the report, so that a change of style on
// one side alone shows. Its line feeds count: they are part of the exact comparison, and the last
// test cuts this very text out of the page.
const QString styleSheet = QString::fromUtf8(
    ":root{color-scheme:dark}*{box-sizing:border-box}\n"
    "body{margin:0;background:#0d100f;color:#e8ece8;font:14px/1.55 -apple-system,"
    "BlinkMacSystemFont,\"Segoe UI\",sans-serif}\n"
    "main{max-width:980px;margin:0 auto;padding:48px 28px 64px}\n"
    "h1{font-size:34px;letter-spacing:-.02em;margin:0 0 6px}\n"
    "h2{font-size:20px;margin:38px 0 6px;letter-spacing:-.01em}\n"
    ".meta{color:#8c9790;font-size:12px}\n"
    ".summary{color:#aeb8b1;margin:4px 0 14px;font-size:13px}\n"
    "table{width:100%;border-collapse:collapse;font-size:13px}\n"
    "th{text-align:left;color:#7f8a82;font-weight:500;font-size:11px;letter-spacing:.08em;"
    "text-transform:uppercase;padding:8px 8px;border-bottom:1px solid #28312b}\n"
    "td{padding:7px 8px;border-bottom:1px solid #1b211e;vertical-align:top}\n"
    "td a{color:#c8f26b;text-decoration:none}td a:hover{text-decoration:underline}\n"
    ".found{color:#c8f26b}.notFound{color:#9aa49d}.blocked{color:#e0a45c}.unclear{color:#9db7d6}"
    ".skipped{color:#6f7972}.failed{color:#d47a7a}.manual{color:#b4a7d6}\n"
    ".note{margin-top:42px;padding-top:16px;border-top:1px solid #28312b;color:#7f8a82;"
    "font-size:11.5px;line-height:1.6}\n");

// The page up to the first heading. The language and the title vary, while the heading reads
// "Tarnwick" in both languages. It leaves main, body and html open; the closing note ends them.
QString head(const char* lang, const char* title) {
    return QString::fromUtf8("<!doctype html><html lang=\"") + QLatin1String(lang) +
           QString::fromUtf8(
               "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
               "content=\"width=device-width,initial-scale=1\"><title>") +
           QString::fromUtf8(title) + QLatin1String("</title><style>") + styleSheet +
           QLatin1String("</style></head><body><main><h1>Tarnwick</h1>");
}

// Comes last in an English page, as it also closes the elements that head() opened.
const QString englishNote = QString::fromUtf8(
    "<div class=\"note\">Public profiles only. A missing result does not prove an account does not "
    "exist, and a blocked check means the site refused an automated request. Use Tarnwick only "
    "for handles you own or are authorised to investigate.</div></main></body></html>");

// Leaves the table and its body open, so the expected rows can follow directly and close both
// themselves.
const QString englishTable = QString::fromUtf8(
    "<table><thead><tr><th>Site</th><th>Status</th><th>Category</th><th>Profile</th></tr></thead>"
    "<tbody>");

// Guards the expected copy, not the page: a slip while editing it shows here as a wrong count,
// next to the long mismatches of the whole documents.
TEST(HtmlReport, StyleSheetIsThirteenLinesOf1075Characters) {
    EXPECT_EQ(styleSheet.size(), 1075);
    EXPECT_EQ(styleSheet.count(QLatin1Char('\n')), 13);
}

// Without results there is no section and no table. The meta line still says 6 sites, since that
// number comes from the catalogue and not from the results.
TEST(HtmlReport, EmptyListGivesTitleMetaAndNoteOnly) {
    const SiteCatalog c = reportCatalog();
    const QString expected =
        head("en", "Tarnwick report") +
        QString::fromUtf8(
            "<div class=\"meta\">Report generated 2025-03-04T10:00:00.000Z · v1.1.0 · 6 "
            "sites</div>") +
        englishNote;
    EXPECT_EQ(Report::html({}, c, generated, reportTexts("en")), expected);
}

TEST(HtmlReport, EnglishDocumentByteForByte) {
    const SiteCatalog c = reportCatalog();
    // The numbers for ravelin come from seven rows. The skipped and the manual one are not
    // checkable, which leaves 5. GitHub and Хабр are found, in two categories, apple is blocked,
    // and the unanswered Orphan is the inconclusive one. Names are ordered without regard to case,
    // so apple stands before Banana. An ampersand in an address is escaped in the link, just as in
    // a name.
    const QString expected =
        head("en", "Tarnwick report") +
        QString::fromUtf8(
            "<div class=\"meta\">Report generated 2025-03-04T10:00:00.000Z · v1.1.0 · 6 "
            "sites</div>"
            // Bob sorts before ravelin; no manual rows, so no manual note.
            "<h2>@Bob</h2><div class=\"summary\">Found on 0 of 1 checkable site, across 0 "
            "categories. 0 blocked, 0 inconclusive.</div>") +
        englishTable +
        QString::fromUtf8(
            "<tr><td>GitHub</td><td class=\"notFound\">Not found</td><td>Developer</td>"
            "<td><a href=\"https://github.com/Bob\" rel=\"noreferrer\">github.com</a></td></tr>"
            "</tbody></table>"
            "<h2>@ravelin</h2><div class=\"summary\">Found on 2 of 5 checkable sites, across 2 "
            "categories. 1 blocked, 1 inconclusive. 1 needs a manual check.</div>") +
        englishTable +
        QString::fromUtf8(
            "<tr><td>apple</td><td class=\"blocked\">Blocked</td><td>Developer</td>"
            "<td><a href=\"https://apple.example/u/ravelin?tab=1&amp;x=2\" "
            "rel=\"noreferrer\">apple.example</a></td></tr>"
            "<tr><td>Banana</td><td class=\"notFound\">Not found</td><td>Developer</td>"
            "<td><a href=\"https://banana.example/ravelin\" "
            "rel=\"noreferrer\">banana.example</a></td></tr>"
            "<tr><td>GitHub</td><td class=\"found\">Found</td><td>Developer</td>"
            "<td><a href=\"https://github.com/ravelin\" rel=\"noreferrer\">github.com</a></td></tr>"
            "<tr><td>&lt;b&gt;Tags&lt;/b&gt; &amp; co</td><td class=\"skipped\">Skipped</td>"
            "<td>Social &amp; Chat</td><td><a href=\"https://tags.example/ravelin\" "
            "rel=\"noreferrer\">tags.example</a></td></tr>"
            "<tr><td>Хабр, \"ru\"</td><td class=\"found\">Found</td><td>Social &amp; Chat</td>"
            "<td><a href=\"https://habr.example/ravelin\" rel=\"noreferrer\">habr.example</a></td>"
            "</tr>"
            "<tr><td>Minds</td><td class=\"manual\">Manual check</td><td>manual</td>"
            "<td><a href=\"https://www.minds.com/ravelin\" rel=\"noreferrer\">www.minds.com</a>"
            "</td></tr>"
            "<tr><td>Orphan</td><td class=\"failed\">No answer</td><td>nowhere</td>"
            "<td><a href=\"https://orphan.example/ravelin\" rel=\"noreferrer\">orphan.example</a>"
            "</td></tr>"
            "</tbody></table>") +
        englishNote;
    EXPECT_EQ(Report::html(reportResults(c), c, generated, reportTexts("en")), expected);
}

// Besides the words, this pins the page's language code, "zh-CN", although the texts are asked for
// as "zh".
TEST(HtmlReport, ChineseDocumentByteForByte) {
    const SiteCatalog c = reportCatalog();
    // Only skipped and manual rows: every number of the sentence is 0, then the manual note.
    const std::vector<ScanResult> results = {
        result(c, "osterby", "Habr", V::skipped, R::invalidUsername),
        manualRow("osterby", test::siteById(c, "minds"), at(0)),
    };
    // The skipped Habr row appears in the table but not in the counts, hence 0 of 0. The Minds row
    // is counted only by the closing sentence about manual checks.
    const QString expected =
        head("zh-CN", "Tarnwick 报告") +
        QString::fromUtf8(
            "<div class=\"meta\">报告生成于 2025-03-04T10:00:00.000Z · v1.1.0 · 6 个站点</div>"
            "<h2>@osterby</h2><div class=\"summary\">在 0 / 0 个可检查站点找到公开资料，覆盖 0 "
            "个分类。0 个被拦截，0 个无法判断。 另有 1 个平台需手动检查。</div>"
            "<table><thead><tr><th>站点</th><th>状态</th><th>分类</th><th>资料</th></tr></thead>"
            "<tbody>"
            "<tr><td>Хабр, \"ru\"</td><td class=\"skipped\">已跳过</td><td>社交</td>"
            "<td><a href=\"https://habr.example/osterby\" rel=\"noreferrer\">habr.example</a></td>"
            "</tr>"
            "<tr><td>Minds</td><td class=\"manual\">需手动检查</td><td>manual</td>"
            "<td><a href=\"https://www.minds.com/osterby\" rel=\"noreferrer\">www.minds.com</a>"
            "</td></tr>"
            "</tbody></table>"
            "<div class=\"note\">仅包含公开资料。未命中不代表账号一定不存在；“被拦截”表示站点拒绝了"
            "自动请求。请仅查询你本人拥有或有权调查的用户名。</div></main></body></html>");
    EXPECT_EQ(Report::html(results, c, generated, reportTexts("zh")), expected);
}

// Ordering ignores case, but grouping must not: "alice" and "Alice" can be two accounts, and their
// counts have to stay apart.
TEST(HtmlReport, HandlesDifferingInCaseGetTheirOwnSections) {
    const SiteCatalog c = reportCatalog();
    std::vector<ScanResult> results;
    // Four equal rows are not merged into one; the summary below counts all four.
    for (int i = 0; i < 4; ++i) {
        results.push_back(manualRow("alice", test::siteById(c, "minds"), at(0)));
    }
    results.push_back(result(c, "Alice", "GitHub", V::found, R::claimedStatus, 200));
    const QString page = Report::html(results, c, generated, reportTexts("en"));
    // Captures the handle and the sentence after it. The sentence ends at the first "<", which is
    // its closing tag.
    const QRegularExpression section(
        QStringLiteral("<h2>@(\\w+)</h2><div class=\"summary\">([^<]*)</div>"));
    QMap<QString, QString> summaries;
    for (auto it = section.globalMatch(page); it.hasNext();) {
        const auto match = it.next();
        summaries.insert(match.captured(1), match.captured(2));
    }
    // Asserted first: if the two handles were merged, one section would remain and the texts below
    // would have no partner.
    ASSERT_EQ(summaries.size(), 2);
    // The wording follows the numbers: "1 of 1 checkable site" here, but "0 of 0 checkable sites"
    // and "4 need" for the other handle, where a single manual row gives "1 needs".
    EXPECT_EQ(summaries["Alice"],
              "Found on 1 of 1 checkable site, across 1 category. 0 blocked, 0 inconclusive.");
    EXPECT_EQ(summaries["alice"],
              "Found on 0 of 0 checkable sites, across 0 categories. 0 blocked, 0 inconclusive. 4 "
              "need a manual check.");
}

TEST(HtmlReport, OnlyWebAddressesBecomeLinks) {
    // Site rows and manual rows alike: a catalogue may give any scheme, a page links only web
    // addresses and shows the rest as text.
    const SiteCatalog c = SiteCatalog::decode(std::string(R"({
      "sites": [
        {"id": "Js", "name": "Js", "category": "x", "errorType": "status_code",
         "url": "javascript://www.github.com/%0Aalert(document.domain)//{}"},
        {"id": "Data", "name": "Data", "category": "x", "errorType": "status_code",
         "url": "data:text/html,%3Cscript%3Ealert(1)%3C/script%3E{}"},
        {"id": "Web", "name": "Web", "category": "x", "errorType": "status_code",
         "url": "HTTPS://web.example/{}"}
      ],
      "excluded": [{"name": "Js manual",
                    "url": "javascript://www.github.com/%0Aalert(document.domain)//{}"}]
    })"));
    // The excluded entry has no id in the catalogue; it is looked up by its name in lower case.
    // Its address is the same as that of "Js", so both kinds of row are tested with one text.
    std::vector<ScanResult> results = {
        result(c, "alice", "Js", V::found, R::claimedStatus, 200),
        result(c, "alice", "Data", V::found, R::claimedStatus, 200),
        result(c, "alice", "Web", V::found, R::claimedStatus, 200),
        manualRow("alice", test::siteById(c, "js manual"), at(0)),
    };
    const QString page = Report::html(results, c, generated, reportTexts("en"));
    // Compared without regard to case, since browsers read a scheme that way. The script address
    // has an ordinary host, so the scheme is what sets it apart from a web address.
    EXPECT_FALSE(page.contains("href=\"javascript", Qt::CaseInsensitive)) << page;
    EXPECT_FALSE(page.contains("href=\"data", Qt::CaseInsensitive)) << page;
    EXPECT_FALSE(page.contains("<script")) << page;
    EXPECT_EQ(page.count("<a href="), 1) << page;
    EXPECT_TRUE(page.contains("<a href=\"https://web.example/alice\" rel=\"noreferrer\">")) << page;
    // Once for the site row and once for the manual row. The handle is filled in and the percent
    // escapes stay as they are, but the address is only text in its cell.
    EXPECT_EQ(page.count("<td>javascript://www.github.com/%0Aalert(document.domain)//alice</td>"),
              2)
        << page;
}

TEST(HtmlReport, ControlCharactersOfTheCatalogueAreShownAsTheTextOutputShowsThem) {
    // The escapes in the raw string are read by the JSON parser, so the decoded names hold the
    // real control characters.
    const SiteCatalog c = SiteCatalog::decode(std::string(R"({
      "categories": [{"id": "x", "name": "Cat\u001b[2J"}],
      "sites": [
        {"id": "Evil", "name": "Ev\u001b]0;owned\u0007il\n<b>\u202eForged\r\u2028\u009b",
         "category": "x", "errorType": "status_code", "url": "https://evil.example/{}"},
        {"id": "Web", "name": "Web", "category": "x", "errorType": "status_code",
         "url": "https://web.example/{}"}
      ]
    })"));
    const std::vector<ScanResult> results = {
        result(c, "alice", "Evil", V::found, R::claimedStatus, 200),
        result(c, "alice", "Web", V::notFound, R::claimedStatus, 404),
    };
    const QString page = Report::html(results, c, generated, reportTexts("en"));
    EXPECT_TRUE(page.contains(
        "<td>Ev\\x1b]0;owned\\x07il\\x0a&lt;b&gt;\\u202eForged\\x0d\\u2028\\u009b</td>"))
        << page;
    // The category's name takes the same path as the site's name.
    EXPECT_TRUE(page.contains("Cat\\x1b[2J</td>")) << page;
    // The style sheet's line feeds are the page's only control characters.
    QString rest = page;
    // Taken out before the scan, because its 13 line feeds would count as control characters.
    rest.remove(styleSheet);
    // The page must have shrunk by exactly one style sheet. If the text had not been found,
    // nothing would have been removed and the difference would be 0.
    EXPECT_EQ(page.size() - rest.size(), styleSheet.size());
    for (const QChar ch : rest) {
        const char16_t u = ch.unicode();
        // Covers the control characters below 0x20, 0x7F, the range 0x80 to 0x9F, the
        // right-to-left override and the line separator. Other characters outside ASCII, such as
        // the dot in the meta line, are allowed.
        EXPECT_FALSE(u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F) || u == 0x202E ||
                     u == 0x2028)
            << "raw U+" << std::hex << int(u) << " in " << page;
    }
}

}  // namespace
}  // namespace tarnwick
