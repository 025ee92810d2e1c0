#include "site_health_store.h"
#include "report.h"

#include "support/qt_print.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

SiteCatalog catalogWith(const QString& aUrl) {
    return SiteCatalog::decode(QStringLiteral(R"({
      "categories": [{"id": "c", "name": "C"}],
      "sites": [
        {"id": "a", "name": "a", "category": "c", "url": "%1", "errorType": "status_code",
         "claimed": "blue"},
        {"id": "b", "name": "b", "category": "c", "url": "https://b.example/{}",
         "errorType": "status_code", "claimed": "blue"}
      ]})")
                                   .arg(aUrl)
                                   .toStdString());
}

SiteHealthEntry entryFor(const Site& site, SiteHealth health, TimePoint when) {
    SiteHealthEntry entry;
    entry.siteId = site.id();
    entry.health = health;
    entry.checkedAt = when;
    entry.fingerprint = ruleFingerprint(site);
    entry.claimed = HealthProbe{QStringLiteral("blue"), Verdict::found,
                                DetectionRule::claimedStatus, 200, std::nullopt};
    entry.absent =
        HealthProbe{QStringLiteral("qzxwvk"), Verdict::failed, DetectionRule::networkProblem,
                    std::nullopt, QStringLiteral("Network: Connection refused")};
    return entry;
}

class SiteHealthStore : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = siteHealthPath(dir.path());
    const SiteCatalog catalog = catalogWith(QStringLiteral("https://a.example/{}"));
    const TimePoint when = TimePoint(std::chrono::microseconds(1'781'000'000'123'456));
};

TEST_F(SiteHealthStore, WrittenEntriesReadBackWhole) {
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(readSiteHealth(path).empty());
    const SiteHealthBook book = mergeSiteHealth(
        {}, {entryFor(*catalog.sites[0], SiteHealth::falsePositive, when)}, catalog);
    ASSERT_EQ(writeSiteHealth(path, book), std::nullopt);
    EXPECT_TRUE(path.endsWith(QStringLiteral("/site-health.json")));
    EXPECT_EQ(readSiteHealth(path), book);
}

TEST_F(SiteHealthStore, ACheckOfSomeSitesReplacesOnlyTheirEntries) {
    const SiteHealthEntry a = entryFor(*catalog.sites[0], SiteHealth::ruleBroken, when);
    const SiteHealthEntry b = entryFor(*catalog.sites[1], SiteHealth::healthy, when);
    // An entry of a site this catalogue does not have stays: another catalogue may have it.
    SiteHealthEntry stranger = b;
    stranger.siteId = QStringLiteral("elsewhere");
    ASSERT_EQ(writeSiteHealth(path, mergeSiteHealth({}, {a, b, stranger}, catalog)), std::nullopt);

    SiteHealthEntry later =
        entryFor(*catalog.sites[1], SiteHealth::blocked, when + std::chrono::hours(2));
    ASSERT_EQ(writeSiteHealth(path, mergeSiteHealth(readSiteHealth(path), {later}, catalog)),
              std::nullopt);
    const SiteHealthBook kept = readSiteHealth(path);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.at(QStringLiteral("a")), a);
    EXPECT_EQ(kept.at(QStringLiteral("b")), later);
    EXPECT_EQ(kept.at(QStringLiteral("elsewhere")), stranger);
}

TEST_F(SiteHealthStore, ASitesChangedRuleDropsItsEntry) {
    ASSERT_EQ(
        writeSiteHealth(
            path, mergeSiteHealth({},
                                  {entryFor(*catalog.sites[0], SiteHealth::falsePositive, when),
                                   entryFor(*catalog.sites[1], SiteHealth::healthy, when)},
                                  catalog)),
        std::nullopt);
    const SiteCatalog changed = catalogWith(QStringLiteral("https://a.example/users/{}"));
    const SiteHealthBook merged = mergeSiteHealth(readSiteHealth(path), {}, changed);
    EXPECT_EQ(merged.count(QStringLiteral("a")), 0u);
    EXPECT_EQ(merged.count(QStringLiteral("b")), 1u);
}

TEST_F(SiteHealthStore, ADamagedFileReadsAsEmptyOrLosesOnlyItsBadEntries) {
    const auto write = [&](const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    for (const QByteArray& text : {QByteArray("{\"sites\": {"), QByteArray("[]"),
                                   QByteArray("{\"sites\": []}"), QByteArray("")}) {
        write(text);
        EXPECT_TRUE(readSiteHealth(path).empty()) << text.toStdString();
    }
    write(R"({"version": 1, "sites": {
      "good": {"health": "ruleBroken", "checkedAt": "2026-06-09T10:13:20.123Z", "rule": "ab",
               "claimed": {"handle": "blue", "verdict": "notFound", "rule": "missingStatus",
                           "code": 404}, "absent": null},
      "noTime": {"health": "healthy", "rule": "ab"},
      "badHealth": {"health": "sick", "checkedAt": "2026-06-09T10:13:20.123Z", "rule": "ab"},
      "badTime": {"health": "healthy", "checkedAt": "June 9", "rule": "ab"}
    }})");
    const SiteHealthBook book = readSiteHealth(path);
    ASSERT_EQ(book.size(), 1u);
    const SiteHealthEntry& good = book.at(QStringLiteral("good"));
    EXPECT_EQ(good.health, SiteHealth::ruleBroken);
    EXPECT_EQ(good.claimed->code, 404);
    EXPECT_FALSE(good.absent);
}

TEST(UtcTimestamp, ReadsWhatTheReportsWriteAndNothingElse) {
    const TimePoint micro(std::chrono::microseconds(1'781'000'000'123'456));
    const TimePoint milli(std::chrono::microseconds(1'781'000'000'123'000));
    EXPECT_EQ(parseUtcTimestamp(Report::timestamp(micro)), micro);
    EXPECT_EQ(parseUtcTimestamp(Report::timestamp(milli)), milli);
    EXPECT_EQ(Report::timestamp(milli), QStringLiteral("2026-06-09T10:13:20.123Z"));
    for (const char* bad : {"2026-06-09T10:13:20Z", "2026-02-30T10:13:20.123Z",
                            "2026-06-09T24:00:00.000Z", "2026-06-09 10:13:20.123Z", ""}) {
        EXPECT_FALSE(parseUtcTimestamp(QString::fromLatin1(bad))) << bad;
    }
}

}  // namespace
}  // namespace tarnwick
