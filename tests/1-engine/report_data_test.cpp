#include "report.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using test::reportCatalog;
using test::reportResults;
using test::result;

const QString generated = QStringLiteral("2025-03-04T10:00:00.000Z");

TEST(JsonReport, EmptyListHasEmptyHandlesArray) {
    const SiteCatalog c = reportCatalog();
    EXPECT_EQ(Report::json({}, c, generated), QString::fromUtf8(R"({
  "app": "Tarnwick",
  "version": "1.1.0",
  "generated": "2025-03-04T10:00:00.000Z",
  "catalogue": {
    "sites": 6,
    "core": 2,
    "upstream": "Sherlock",
    "license": "MIT"
  },
  "handles": []
})"));
}

TEST(JsonReport, DocumentByteForByte) {
    const SiteCatalog c = reportCatalog();
    const QString expected = QString::fromUtf8(R"({
  "app": "Tarnwick",
  "version": "1.1.0",
  "generated": "2025-03-04T10:00:00.000Z",
  "catalogue": {
    "sites": 6,
    "core": 2,
    "upstream": "Sherlock",
    "license": "MIT"
  },
  "handles": [
    {
      "username": "Bob",
      "summary": {
        "total": 1,
        "found": 0,
        "notFound": 1,
        "blocked": 0,
        "unclear": 0,
        "skipped": 0,
        "failed": 0,
        "manual": 0,
        "categories": []
      },
      "results": [
        {
          "site": "GitHub",
          "category": "developer",
          "verdict": "notFound",
          "rule": "missingStatus",
          "url": "https://github.com/Bob",
          "status": 404,
          "checkedAt": "2025-03-04T09:05:07.120Z",
          "elapsedMs": 1
        }
      ]
    },
    {
      "username": "ravelin",
      "summary": {
        "total": 7,
        "found": 2,
        "notFound": 1,
        "blocked": 1,
        "unclear": 0,
        "skipped": 1,
        "failed": 1,
        "manual": 1,
        "categories": [
          "developer",
          "social"
        ]
      },
      "results": [
        {
          "site": "apple",
          "category": "developer",
          "verdict": "blocked",
          "rule": "browserCheck",
          "url": "https://apple.example/u/ravelin?tab=1&x=2",
          "status": 403,
          "checkedAt": "2025-03-04T09:05:07.999999Z",
          "elapsedMs": 52
        },
        {
          "site": "Banana",
          "category": "developer",
          "verdict": "notFound",
          "rule": "missingStatus",
          "url": "https://banana.example/ravelin",
          "status": 404,
          "checkedAt": "2025-03-04T09:05:07.120Z",
          "elapsedMs": 1
        },
        {
          "site": "GitHub",
          "category": "developer",
          "verdict": "found",
          "rule": "claimedStatus",
          "url": "https://github.com/ravelin",
          "status": 200,
          "checkedAt": "2025-03-04T09:05:07.120456Z",
          "elapsedMs": 118
        },
        {
          "site": "<b>Tags</b> & co",
          "category": "social",
          "verdict": "skipped",
          "rule": "invalidUsername",
          "url": "https://tags.example/ravelin",
          "checkedAt": "2025-03-04T09:05:07.120Z",
          "elapsedMs": 0
        },
        {
          "site": "Хабр, \"ru\"",
          "category": "social",
          "verdict": "found",
          "rule": "claimedStatus",
          "url": "https://habr.example/ravelin",
          "status": 200,
          "checkedAt": "2025-03-04T09:05:07.000005Z",
          "elapsedMs": 7
        },
        {
          "site": "Minds",
          "category": "manual",
          "verdict": "manual",
          "rule": "manualCheck",
          "url": "https://www.minds.com/ravelin",
          "checkedAt": "2025-03-04T09:05:07.000Z",
          "elapsedMs": 0
        },
        {
          "site": "Orphan",
          "category": "nowhere",
          "verdict": "failed",
          "rule": "networkProblem",
          "url": "https://orphan.example/ravelin",
          "checkedAt": "2025-03-04T09:05:07.120Z",
          "elapsedMs": 12000
        }
      ]
    }
  ]
})");
    EXPECT_EQ(Report::json(reportResults(c), c, generated), expected);
}

TEST(JsonReport, ControlCharactersUseLowerCaseHexEscapes) {
    const SiteCatalog c = SiteCatalog::decode(std::string(R"({
      "categories": [{"id": "x", "name": "X"}],
      "sites": [{"id": "odd", "name": "tab\there\u001fend\\", "category": "x",
                 "url": "https://odd.example/{}", "errorType": "status_code"}]})"));
    const QString text = Report::json(
        {result(c, "h", "odd", Verdict::unclear, DetectionRule::unexpected)}, c, generated);
    EXPECT_TRUE(text.contains(QStringLiteral(R"("site": "tab\there\u001fend\\",)")))
        << text.toStdString();
}

TEST(CsvReport, EmptyListIsMarkAndHeader) {
    const QByteArray expected =
        "\xEF\xBB\xBFhandle,site,category,verdict,url,http_status,checked_at\n";
    EXPECT_EQ(Report::csv({}).toUtf8(), expected);
}

TEST(CsvReport, RowsInCallerOrderWithQuoting) {
    const SiteCatalog c = reportCatalog();
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "handle,site,category,verdict,url,http_status,checked_at\n"
        "ravelin,GitHub,developer,found,https://github.com/"
        "ravelin,200,2025-03-04T09:05:07.120456Z\n"
        "Bob,GitHub,developer,notFound,https://github.com/Bob,404,2025-03-04T09:05:07.120Z\n"
        "ravelin,Banana,developer,notFound,https://banana.example/ravelin,404,"
        "2025-03-04T09:05:07.120Z\n"
        "ravelin,apple,developer,blocked,https://apple.example/u/ravelin?tab=1&x=2,403,"
        "2025-03-04T09:05:07.999999Z\n"
        "ravelin,\"\xD0\xA5\xD0\xB0\xD0\xB1\xD1\x80, \"\"ru\"\"\",social,found,"
        "https://habr.example/ravelin,200,2025-03-04T09:05:07.000005Z\n"
        "ravelin,<b>Tags</b> & co,social,skipped,https://tags.example/ravelin,,"
        "2025-03-04T09:05:07.120Z\n"
        "ravelin,Orphan,nowhere,failed,https://orphan.example/ravelin,,2025-03-04T09:05:07.120Z\n"
        "ravelin,Minds,manual,manual,https://www.minds.com/ravelin,,2025-03-04T09:05:07.000Z\n";
    EXPECT_EQ(Report::csv(reportResults(c)).toUtf8(), expected);
}

TEST(CsvReport, LineBreakInNameIsQuotedNotSplit) {
    const SiteCatalog c = SiteCatalog::decode(std::string(R"({
      "categories": [{"id": "x", "name": "X"}],
      "sites": [{"id": "nl", "name": "two\nlines\r", "category": "x,y",
                 "url": "https://nl.example/{}", "errorType": "status_code"}]})"));
    const QString text =
        Report::csv({result(c, "h", "nl", Verdict::unclear, DetectionRule::unexpected)});
    EXPECT_TRUE(text.endsWith(QStringLiteral(
        "h,\"two\nlines\r\",\"x,y\",unclear,https://nl.example/h,,2025-03-04T09:05:07.120Z\n")))
        << text.toStdString();
}

}  // namespace
}  // namespace tarnwick
