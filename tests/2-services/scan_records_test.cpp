// The records `scan --json` writes are the ones `report` reads: a row written and read back is
// the same row, and what is not a row this program wrote is told apart.
#include "scan_records.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

SitePtr gitSite() {
    Site::Init init;
    init.id = QStringLiteral("GitHub");
    init.name = QStringLiteral("GitHub");
    init.category = QStringLiteral("developer");
    init.url = QStringLiteral("https://github.com/{}");
    init.errorType = ErrorType::statusCode;
    return std::make_shared<const Site>(std::move(init));
}

// Written, serialised as one line, parsed and read back.
std::optional<ResultRecord> roundTrip(const ScanResult& result) {
    const std::string line = resultRecord(result).dump();
    return readResultRecord(nlohmann::json::parse(line));
}

TEST(ScanRecords, AWrittenRowReadsBackAsTheSameRow) {
    const TimePoint at = TimePoint(std::chrono::sys_days{std::chrono::year{2026} / 3 / 4}) + 9h +
                         5min + 7s + 120'456us;
    struct Case {
        const char* name;
        Verdict verdict;
        DetectionRule rule;
        std::optional<int> code;
        std::optional<QString> detail;
    };
    const Case cases[] = {
        {"found with a code", Verdict::found, DetectionRule::claimedStatus, 200, std::nullopt},
        {"failed with a detail and no code", Verdict::failed, DetectionRule::timeout, std::nullopt,
         QStringLiteral("no answer in 12 s")},
        {"skipped, which has no address", Verdict::skipped, DetectionRule::invalidUsername,
         std::nullopt, std::nullopt},
        {"blocked, a detail in another script", Verdict::blocked, DetectionRule::browserCheck, 403,
         QStringLiteral("Проверка браузера · 验证")},
    };
    for (const Case& c : cases) {
        ScanResult written;
        written.handle = QStringLiteral("ravelin");
        written.site = gitSite();
        written.verdict = c.verdict;
        written.rule = c.rule;
        written.code = c.code;
        written.detail = c.detail;
        written.elapsed = 118'900us;
        written.checkedAt = at;
        const std::optional<ResultRecord> read = roundTrip(written);
        ASSERT_TRUE(read.has_value()) << c.name;
        EXPECT_EQ(read->site, QStringLiteral("GitHub")) << c.name;
        EXPECT_EQ(read->result.verdict, c.verdict) << c.name;
        EXPECT_EQ(read->result.rule, c.rule) << c.name;
        EXPECT_EQ(read->result.code, c.code) << c.name;
        EXPECT_EQ(read->result.detail, c.detail) << c.name;
        // Whole milliseconds, as the record carries them.
        EXPECT_EQ(read->result.elapsed, 118ms) << c.name;
        EXPECT_EQ(read->result.checkedAt, at) << c.name;
        EXPECT_EQ(resultRecord(written).contains("url"), c.verdict != Verdict::skipped) << c.name;
    }
}

TEST(ScanRecords, WhatIsNotARowOfThisProgramIsToldApart) {
    const auto parse = [](const char* text) { return nlohmann::json::parse(text); };
    // No type or no handle: no head.
    EXPECT_FALSE(readRecordHead(parse(R"({"type":"result"})")).has_value());
    EXPECT_FALSE(readRecordHead(parse(R"([1,2])")).has_value());
    const std::optional<RecordHead> head =
        readRecordHead(parse(R"({"type":"summary","handle":"ann","sites":4})"));
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ(head->type, record_type::summary);
    EXPECT_EQ(head->handle, QStringLiteral("ann"));
    EXPECT_EQ(summaryRows(parse(R"({"type":"summary","handle":"ann","sites":4})")), 4);
    // A verdict or rule of another program: no row.
    EXPECT_FALSE(readResultRecord(parse(R"({"site":"a","verdict":"maybe","rule":"timeout"})")));
    EXPECT_FALSE(readResultRecord(parse(R"({"site":"a","verdict":"found","rule":"guess"})")));
    // A key of the wrong type is thrown, for the reader to count the line as skipped.
    EXPECT_THROW(readResultRecord(parse(R"({"site":"a","verdict":"found","rule":"timeout",
                                            "code":"200"})")),
                 nlohmann::json::exception);
    // A time that is not one of ours leaves the row without one.
    const std::optional<ResultRecord> odd = readResultRecord(
        parse(R"({"site":"a","verdict":"found","rule":"claimedStatus","checkedAt":"yesterday"})"));
    ASSERT_TRUE(odd.has_value());
    EXPECT_EQ(odd->result.checkedAt, TimePoint{});
}

TEST(ScanRecords, ASiteOfAnotherCatalogueKeepsWhatItsRowTells) {
    const nlohmann::json record = nlohmann::json::parse(
        R"({"site":"Forge","name":"The Forge","category":"developer","url":"https://forge.example/ann"})");
    const Site site(foreignSite(QStringLiteral("Forge"), record));
    EXPECT_EQ(site.name(), QStringLiteral("The Forge"));
    EXPECT_EQ(site.category(), QStringLiteral("developer"));
    EXPECT_EQ(site.url(), QStringLiteral("https://forge.example/ann"));
    // Without a name, its id stands for it.
    const Site bare(foreignSite(QStringLiteral("Forge"), nlohmann::json::parse(R"({})")));
    EXPECT_EQ(bare.name(), QStringLiteral("Forge"));
}

}  // namespace
}  // namespace tarnwick::test
