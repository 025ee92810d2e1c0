/*
 * Pins down how scan results turn into a report: the counts for a set of results, the order of
 * rows, the escaping of text and the form of times. The counting and ordering tests build rows by
 * hand against a catalog, so the expected numbers can be worked out from the rows in view. Sorted
 * rows are also what the list of handles is taken from, so that check follows the sort. The
 * escaping and time tests run tables of input and expected output and need no catalog.
 */
#include "report.h"
#include "report_fixture.h"

#include <QSet>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using test::at;
using test::reportCatalog;
using test::result;
using V = Verdict;
using R = DetectionRule;

// Flattens rows to "handle/siteId" strings, so one list comparison checks a whole order and a
// failure prints readable names. Each row must have a site, as it is dereferenced here.
QStringList keysOf(const std::vector<ScanResult>& results) {
    QStringList keys;
    for (const ScanResult& r : results) {
        keys << r.handle + QLatin1Char('/') + r.site->id();
    }
    return keys;
}

TEST(HandleSummary, CountsEveryVerdictAndFoundCategories) {
    // No rows must give zeros and an empty category set. The vector type is spelled out so that
    // the argument is plainly an empty list of results.
    const HandleSummary empty = HandleSummary::of(std::vector<ScanResult>{});
    EXPECT_EQ(empty.total, 0);
    for (const Verdict v : allVerdicts) {
        EXPECT_EQ(empty.count(v), 0);
    }
    EXPECT_TRUE(empty.categories.empty());

    const SiteCatalog c = reportCatalog();
    // Found on developer, developer and social: two distinct categories.
    std::vector<ScanResult> results = {
        result(c, "a", "GitHub", V::found, R::claimedStatus),
        result(c, "a", "apple", V::found, R::claimedStatus),
        result(c, "a", "Habr", V::found, R::claimedStatus),
        result(c, "a", "Banana", V::notFound, R::missingStatus),
        result(c, "a", "Tags", V::blocked, R::browserCheck),
        result(c, "a", "Orphan", V::unclear, R::unexpected),
        result(c, "a", "Orphan", V::skipped, R::invalidUsername),
        result(c, "a", "Orphan", V::failed, R::timeout),
        result(c, "a", "Orphan", V::failed, R::networkProblem),
        manualRow("a", test::siteById(c, "minds"), at(0)),
    };
    // The ten rows split as 3 found, 1 notFound, 1 blocked, 1 unclear, 1 skipped, 2 failed and 1
    // manual. Orphan appears four times and each row counts, so rows are not merged by site.
    const HandleSummary s = HandleSummary::of(results);
    EXPECT_EQ(s.total, 10);
    EXPECT_EQ(s.count(Verdict::found), 3);
    EXPECT_EQ(s.count(Verdict::notFound), 1);
    EXPECT_EQ(s.count(Verdict::blocked), 1);
    EXPECT_EQ(s.count(Verdict::unclear), 1);
    EXPECT_EQ(s.count(Verdict::skipped), 1);
    EXPECT_EQ(s.count(Verdict::failed), 2);
    EXPECT_EQ(s.count(Verdict::manual), 1);
    EXPECT_EQ(s.categories, (std::set<QString>{"developer", "social"}));
    // Ten rows less the skipped one and the manual one leave 8.
    EXPECT_EQ(s.checkable(), 8);
    // Blocked, unclear and failed rows add up to 4 here, so a count of 3 shows that these verdicts
    // are not all counted as inconclusive.
    EXPECT_EQ(s.inconclusive(), 3);
}

TEST(ReportOrder, SortsByHandleThenCategoryPositionThenName) {
    const SiteCatalog c = reportCatalog();
    const std::vector<ScanResult> input = {
        result(c, "bob", "GitHub", V::found, R::claimedStatus),
        result(c, "Alice", "Orphan", V::failed, R::timeout),
        result(c, "Alice", "Habr", V::found, R::claimedStatus),
        result(c, "alice", "Banana", V::notFound, R::missingStatus),
        result(c, "Alice", "Banana", V::notFound, R::missingStatus),
        result(c, "Alice", "apple", V::notFound, R::missingStatus),
        manualRow("Alice", test::siteById(c, "minds"), at(0)),
    };
    const std::vector<ScanResult> sorted = Report::sortedFor(input, c);
    // A size mismatch ends the test here, since the checks below slice the list and take its last
    // element.
    ASSERT_EQ(sorted.size(), input.size());
    // The input is left as it was.
    EXPECT_EQ(keysOf(input).first(), "bob/GitHub");

    // Alice and alice share a sort key: only their relative order is free.
    QStringList aliceKeys = keysOf(sorted).mid(0, 6);
    QStringList alice;
    QStringList upper;
    // The prefix test is case-sensitive, so it separates the two spellings again. Each group keeps
    // its order from the sort, which makes the five Alice rows comparable without fixing where the
    // alice row falls among them.
    for (const QString& key : aliceKeys) {
        (key.startsWith(QLatin1String("Alice")) ? upper : alice) << key;
    }
    // apple before Banana (case ignored), developer before social, undeclared categories last;
    // the manual platform ("manual" is not declared here) sorts by name among them.
    EXPECT_EQ(upper, (QStringList{"Alice/apple", "Alice/Banana", "Alice/Habr", "Alice/minds",
                                  "Alice/Orphan"}));
    EXPECT_EQ(alice, QStringList{"alice/Banana"});
    // Handles are compared in lower case: both alices come before bob.
    EXPECT_EQ(keysOf(sorted).last(), "bob/GitHub");

    // Seven rows give three names: spellings that differ in case stay separate, and each is listed
    // once even though Alice rows can stand on both sides of the alice row.
    const QStringList names = Report::handlesInOrder(sorted);
    ASSERT_EQ(names.size(), 3);
    // Compared as a set because either spelling may come first; only bob's place is fixed.
    EXPECT_EQ(QSet<QString>(names.begin(), names.begin() + 2), (QSet<QString>{"Alice", "alice"}));
    EXPECT_EQ(names[2], "bob");
}

TEST(ReportOrder, LaterDuplicateCategoryPositionCounts) {
    // "developer" declared first and again last: its later position puts it after social.
    const SiteCatalog c = SiteCatalog::decode(std::string(R"({
      "categories": [{"id": "developer", "name": "D"}, {"id": "social", "name": "S"},
                     {"id": "developer", "name": "D2"}],
      "sites": [
        {"id": "a", "name": "a", "category": "developer", "url": "https://a.example/{}",
         "errorType": "status_code"},
        {"id": "z", "name": "z", "category": "social", "url": "https://z.example/{}",
         "errorType": "status_code"}]})"));
    // The input order, the names and the first position of "developer" (0) would all put a before
    // z. Only its later position, 2 against 1 for social, gives z first.
    const std::vector<ScanResult> sorted =
        Report::sortedFor({result(c, "h", "a", V::found, R::claimedStatus),
                           result(c, "h", "z", V::found, R::claimedStatus)},
                          c);
    EXPECT_EQ(keysOf(sorted), (QStringList{"h/z", "h/a"}));
}

TEST(ReportEscaping, HtmlAttributeAndCsv) {
    struct Case {
        QString input;
        // Existing entities get no special treatment: "&amp;" becomes "&amp;amp;", so text must be
        // escaped exactly once.
        QString esc;
        // Differs from esc only in the double quote. A single quote stays as it is, so the result
        // fits only attributes written in double quotes.
        QString attr;
        // Commas, double quotes and line breaks cause quoting, with inner quotes doubled; a
        // semicolon or a tab does not. The apostrophe depends on the first character alone, so
        // "a=b-c" is unchanged, and it goes inside the quotes, as the "\r=1" row shows.
        QString csv;
    };
    const std::vector<Case> cases = {
        {"a<b & \"c\"", "a&lt;b &amp; \"c\"", "a&lt;b &amp; &quot;c&quot;", "\"a<b & \"\"c\"\"\""},
        {"it's > 1", "it's &gt; 1", "it's &gt; 1", "it's > 1"},
        {"one, \"two\"", "one, \"two\"", "one, &quot;two&quot;", "\"one, \"\"two\"\"\""},
        // Control characters show in a page as they do in text output; CSV keeps them quoted.
        {"line\nbreak", "line\\x0abreak", "line\\x0abreak", "\"line\nbreak\""},
        {"carriage\rreturn", "carriage\\x0dreturn", "carriage\\x0dreturn", "\"carriage\rreturn\""},
        {"plain; text", "plain; text", "plain; text", "plain; text"},
        {"", "", "", ""},
        {"&amp;", "&amp;amp;", "&amp;amp;", "&amp;"},
        // What a spreadsheet program would run as a formula is shown as text in CSV only.
        {"=cmd|' /C calc'!A0", "=cmd|' /C calc'!A0", "=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"+1", "+1", "+1", "'+1"},
        {"-2+3", "-2+3", "-2+3", "'-2+3"},
        {"@SUM(A1)", "@SUM(A1)", "@SUM(A1)", "'@SUM(A1)"},
        {"\tab", "\\x09ab", "\\x09ab", "'\tab"},
        {"\r=1", "\\x0d=1", "\\x0d=1", "\"'\r=1\""},
        {"=HYPERLINK(\"http://evil\",\"x\")", "=HYPERLINK(\"http://evil\",\"x\")",
         "=HYPERLINK(&quot;http://evil&quot;,&quot;x&quot;)",
         "\"'=HYPERLINK(\"\"http://evil\"\",\"\"x\"\")\""},
        {"a=b-c", "a=b-c", "a=b-c", "a=b-c"},
    };
    for (const Case& c : cases) {
        // Names the input in any failure message, as the three checks are the same lines for every
        // row.
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(Report::htmlText(c.input), c.esc);
        EXPECT_EQ(Report::htmlAttribute(c.input), c.attr);
        EXPECT_EQ(Report::csvField(c.input), c.csv);
    }
}

TEST(ReportTimestamp, UtcWithThreeOrSixFractionDigits) {
    using namespace std::chrono;
    // The argument of at() counts microseconds past 09:05:07. Whole milliseconds print three
    // digits, so 120000 gives .120; anything finer prints all six, so 5 gives .000005. Nothing is
    // rounded: 999999 stays within its second, and the last row stays in 2024.
    const std::vector<std::pair<TimePoint, QString>> cases = {
        {at(120000), "2025-03-04T09:05:07.120Z"},
        {at(120456), "2025-03-04T09:05:07.120456Z"},
        {at(5), "2025-03-04T09:05:07.000005Z"},
        {at(999999), "2025-03-04T09:05:07.999999Z"},
        {at(0), "2025-03-04T09:05:07.000Z"},
        {TimePoint{}, "1970-01-01T00:00:00.000Z"},
        {time_point_cast<microseconds>(sys_days{year{2024} / 12 / 31}) + hours{23} + minutes{59} +
             seconds{59} + microseconds{999000},
         "2024-12-31T23:59:59.999Z"},
    };
    for (const auto& [time, text] : cases) {
        EXPECT_EQ(Report::timestamp(time), text);
    }
}

}  // namespace
}  // namespace tarnwick
