#include "site_health_store.h"
#include "report.h"

#include "support/qt_print.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <set>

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

TEST_F(SiteHealthStore, AnythingButASaneRegularFileIsSetAsideAtOnce) {
    ASSERT_EQ(
        writeSiteHealth(
            path, mergeSiteHealth(
                      {}, {entryFor(*catalog.sites[0], SiteHealth::falsePositive, when)}, catalog)),
        std::nullopt);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    // Valid JSON over the limit: a document padded with white space.
    const QByteArray oversize = good + QByteArray(kSiteHealthLimit, ' ');
    struct Case {
        const char* name;
        std::function<void()> make;
        QString reason;
    };
    const Case cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         "it is not a regular file"},
        {"a link to /dev/zero", [&] { ASSERT_TRUE(QFile::link("/dev/zero", path)); },
         "it is not a regular file"},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(path)); }, "it is not a regular file"},
        {"too large",
         [&] {
             QFile big(path);
             ASSERT_TRUE(big.open(QIODevice::WriteOnly));
             big.write(oversize);
         },
         "it is larger than 4 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        QDir().rmdir(path);
        c.make();
        QElapsedTimer timer;
        timer.start();
        QString setAside;
        EXPECT_TRUE(readSiteHealth(path, &setAside).empty());
        EXPECT_EQ(setAside, c.reason);
        EXPECT_LT(timer.elapsed(), 2000);
    }
    // Just under the limit is read.
    QFile::remove(path);
    QDir().rmdir(path);
    QFile fits(path);
    ASSERT_TRUE(fits.open(QIODevice::WriteOnly));
    fits.write(good + QByteArray(kSiteHealthLimit - good.size(), ' '));
    fits.close();
    QString setAside;
    EXPECT_EQ(readSiteHealth(path, &setAside).size(), 1u);
    EXPECT_EQ(setAside, QString());
}

TEST_F(SiteHealthStore, ALinkInTheFilesPlaceIsNeverWrittenThrough) {
    const QString own = dir.filePath(QStringLiteral("notes.txt"));
    QFile notes(own);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("my own notes\n");
    notes.close();
    ASSERT_TRUE(QFile::link(own, path));
    const std::vector<SiteHealthEntry> fresh{
        entryFor(*catalog.sites[0], SiteHealth::healthy, when)};
    const SiteHealthUpdate update = updateSiteHealth(path, fresh, catalog);
    EXPECT_EQ(update.problem, QStringLiteral("it is a symbolic link, and the file it leads to is "
                                             "not written; remove the link"));
    EXPECT_EQ(update.book.size(), 1u);  // what later scans of this run use
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), QByteArray("my own notes\n"));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
}

// Two real processes keep their checks in one file at the same time, each site in its own
// update: every site survives.
TEST_F(SiteHealthStore, TwoProcessesUpdatingAtOnceLoseNothing) {
    const QString go = dir.filePath(QStringLiteral("go"));
    const int count = 25;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const char* prefix : {"a", "b"}) {
        auto& writer = writers.emplace_back(std::make_unique<QProcess>());
        writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer->start(QStringLiteral(TARNWICK_STORE_WRITER_PATH),
                      {go, QStringLiteral("health"), path, QString::fromLatin1(prefix),
                       QString::number(count)});
        ASSERT_TRUE(writer->waitForStarted(10000));
    }
    QFile start(go);
    ASSERT_TRUE(start.open(QIODevice::WriteOnly));
    start.close();
    for (auto& writer : writers) {
        EXPECT_TRUE(writer->waitForFinished(120000));
        EXPECT_EQ(writer->exitCode(), 0);
    }
    std::set<QString> expected;
    for (int i = 0; i < count; ++i) {
        expected.insert(QStringLiteral("a%1").arg(i));
        expected.insert(QStringLiteral("b%1").arg(i));
    }
    std::set<QString> kept;
    for (const auto& [id, entry] : readSiteHealth(path)) {
        kept.insert(id);
    }
    EXPECT_EQ(kept, expected);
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
