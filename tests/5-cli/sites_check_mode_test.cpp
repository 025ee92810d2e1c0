#include "site_health_store.h"
#include "support/cli_runner.h"
#include "support/http_server.h"
#include "support/test_proxy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace tarnwick {
namespace {

using test::CliHarness;
using test::CliRun;
using test::HttpServer;
using test::linesOf;
using test::Received;
using test::Reply;
using test::TestProxy;
using json = nlohmann::json;

using test::closedPort;
using test::kProxyOnlyHost;

// One site per way a rule can fare, all on one loopback server. Each knows "blue" as its
// claimed handle except "plain", which has none. `fpCodes` changes the false-positive site's
// rule, as a catalogue update would.
QByteArray checkCatalog(const QString& base, const QString& fpCodes = QString()) {
    return QStringLiteral(R"({
  "categories": [{"id": "social", "name": "Social"}, {"id": "dev", "name": "Developer"}],
  "sites": [
    {"id": "Sound", "name": "Sound", "category": "social", "core": true, "claimed": "blue",
     "url": "%1/sound/{}", "errorType": "status_code"},
    {"id": "Broken", "name": "Broken", "category": "social", "claimed": "blue",
     "url": "%1/broken/{}", "errorType": "status_code"},
    {"id": "Always", "name": "Always", "category": "dev", "claimed": "blue",
     "url": "%1/always/{}", "errorType": "status_code"%2},
    {"id": "Refusing", "name": "Refusing", "category": "dev", "claimed": "blue",
     "url": "%1/refusing/{}", "errorType": "status_code"},
    {"id": "plain", "name": "Plain", "category": "dev",
     "url": "%1/plain/{}", "errorType": "status_code"}
  ]
})")
        .arg(base, fpCodes)
        .toUtf8();
}

Reply answer(const Received& r) {
    const QByteArray path = r.path();
    const bool claimed = path.endsWith("/blue");
    if (path.startsWith("/sound/") || path.startsWith("/plain/")) {
        return Reply{.status = claimed ? 200 : 404};
    }
    if (path.startsWith("/broken/")) {
        return Reply{.status = 404};
    }
    if (path.startsWith("/always/")) {
        return Reply{.status = 200};
    }
    return Reply{.status = 403};
}

class SitesCheck : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listening());
        server.setFallback(answer);
        base = server.url(QString());
        cli.writeSites(checkCatalog(base));
    }

    CliRun run(const QStringList& args) const { return cli.runAsync(args, 60000); }

    QString healthFile() const {
        return QDir(cli.home())
            .filePath(QStringLiteral(".local/share/Brackenfold/Tarnwick/site-health.json"));
    }
    json kept() const {
        QFile file(healthFile());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return json::parse(file.readAll().toStdString(), nullptr, false);
    }
    // The verdict and rule each site gave the handle "blue" in a JSON scan.
    std::map<std::string, std::pair<std::string, std::string>> scanBlue() const {
        const CliRun r = run({QStringLiteral("scan"), QStringLiteral("blue"),
                              QStringLiteral("--json"), QStringLiteral("--quiet")});
        std::map<std::string, std::pair<std::string, std::string>> seen;
        for (const QString& line : linesOf(r.out)) {
            const json record = json::parse(line.toStdString());
            if (record["type"] == "result") {
                seen[record["site"]] = {record["verdict"], record["rule"]};
            }
        }
        return seen;
    }

    HttpServer server;
    QString base;
    CliHarness cli;
};

TEST_F(SitesCheck, JsonRecordsGiveEachSitesHealthInCatalogueOrder) {
    const CliRun r =
        run({QStringLiteral("sites"), QStringLiteral("--check"), QStringLiteral("--json")});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QStringList lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 6) << r.out.toStdString();
    const std::vector<std::pair<std::string, std::string>> expected = {{"Sound", "healthy"},
                                                                       {"Broken", "ruleBroken"},
                                                                       {"Always", "falsePositive"},
                                                                       {"Refusing", "blocked"},
                                                                       {"plain", "unchecked"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const nlohmann::ordered_json record =
            nlohmann::ordered_json::parse(lines[qsizetype(i)].toStdString());
        EXPECT_EQ(record.begin().key(), "type");
        EXPECT_EQ(record["type"], "check");
        EXPECT_EQ(record["site"], expected[i].first);
        EXPECT_EQ(record["health"], expected[i].second);
        EXPECT_TRUE(parseUtcTimestamp(QString::fromStdString(record["checkedAt"])));
    }
    const json sound = json::parse(lines[0].toStdString());
    EXPECT_EQ(
        sound["claimed"],
        json::parse(R"({"handle":"blue","verdict":"found","rule":"claimedStatus","code":200})"));
    EXPECT_EQ(sound["absent"]["verdict"], "notFound");
    EXPECT_EQ(sound["absent"]["code"], 404);
    EXPECT_NE(sound["absent"]["handle"], "blue");
    const json broken = json::parse(lines[1].toStdString());
    EXPECT_EQ(broken["claimed"]["verdict"], "notFound");
    const json always = json::parse(lines[2].toStdString());
    EXPECT_EQ(always["absent"]["verdict"], "found");
    const json plain = json::parse(lines[4].toStdString());
    EXPECT_TRUE(plain["claimed"].is_null());
    EXPECT_TRUE(plain["absent"].is_null());

    nlohmann::ordered_json summary = nlohmann::ordered_json::parse(lines[5].toStdString());
    EXPECT_TRUE(summary["elapsedMs"].is_number_integer());
    summary.erase("elapsedMs");
    EXPECT_EQ(summary.dump(),
              R"({"type":"checkSummary","healthy":1,"ruleBroken":1,"falsePositive":1,)"
              R"("blocked":1,"failed":0,"unchecked":1})");
    // The site without a claimed handle is never asked; the others once per handle.
    EXPECT_EQ(server.requestCount(), 8);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Checking 5 sites (8 requests)")))
        << r.err.toStdString();

    const json file = kept();
    ASSERT_TRUE(file.is_object());
    EXPECT_EQ(file["sites"].size(), 5u);
    EXPECT_EQ(file["sites"]["Always"]["health"], "falsePositive");
}

TEST_F(SitesCheck, TextListsTheSitesThatAreNotHealthyAndASummary) {
    const CliRun r =
        run({QStringLiteral("sites"), QStringLiteral("--check"), QStringLiteral("--quiet")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QString());
    const QStringList lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 5) << r.out.toStdString();
    EXPECT_TRUE(
        lines[0].startsWith(QStringLiteral("  Broken                     Rule broken     "
                                           "Known profile @blue: Not found (404)")))
        << lines[0].toStdString();
    EXPECT_TRUE(
        lines[1].startsWith(QStringLiteral("  Always                     False positive  "
                                           "Known profile @blue: Found (200)")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(": Found (200)")));
    EXPECT_TRUE(
        lines[2].contains(QStringLiteral("Blocked         Known profile @blue: Blocked (403)")));
    EXPECT_EQ(lines[3], QStringLiteral("  Plain                      Unchecked       "
                                       "No known profile to check with."));
    EXPECT_TRUE(lines[4].startsWith(QString::fromUtf8(
        "5 sites · 1 healthy, 1 rule broken, 1 false positive, 1 blocked, 0 check failed, "
        "1 unchecked · ")))
        << lines[4].toStdString();
}

TEST_F(SitesCheck, EveryCheckedSiteHealthyExitsZeroAndMergesIntoTheKeptFile) {
    ASSERT_EQ(
        run({QStringLiteral("sites"), QStringLiteral("--check"), QStringLiteral("-q")}).exitCode,
        1);
    const json before = kept();
    const CliRun r =
        run({QStringLiteral("sites"), QStringLiteral("--check"), QStringLiteral("--site"),
             QStringLiteral("sound,PLAIN"), QStringLiteral("--json"), QStringLiteral("-q")});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    EXPECT_EQ(linesOf(r.out).size(), 3);
    const json after = kept();
    EXPECT_EQ(after["sites"].size(), 5u);
    EXPECT_NE(after["sites"]["Sound"]["checkedAt"], before["sites"]["Sound"]["checkedAt"]);
    for (const char* untouched : {"Broken", "Always", "Refusing"}) {
        EXPECT_EQ(after["sites"][untouched], before["sites"][untouched]) << untouched;
    }
}

TEST_F(SitesCheck, LaterScansDistrustTheCaughtOutAnswersUntilTheCheckIsOld) {
    using Seen = std::pair<std::string, std::string>;
    const auto fresh = scanBlue();
    EXPECT_EQ(fresh.at("Always"), Seen("found", "claimedStatus"));
    EXPECT_EQ(fresh.at("Broken"), Seen("notFound", "missingStatus"));

    ASSERT_EQ(
        run({QStringLiteral("sites"), QStringLiteral("--check"), QStringLiteral("-q")}).exitCode,
        1);
    const auto checked = scanBlue();
    EXPECT_EQ(checked.at("Always"), Seen("unclear", "unreliableSite"));
    EXPECT_EQ(checked.at("Broken"), Seen("unclear", "unreliableSite"));
    EXPECT_EQ(checked.at("Sound"), Seen("found", "claimedStatus"));
    EXPECT_EQ(checked.at("Refusing"), Seen("blocked", "browserCheck"));
    EXPECT_EQ(checked.at("plain"), Seen("found", "claimedStatus"));

    // Thirty-one days later the same check no longer changes anything.
    json file = kept();
    const QString old = QDateTime::currentDateTimeUtc().addDays(-31).toString(
        QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    for (auto& [id, entry] : file["sites"].items()) {
        entry["checkedAt"] = old.toStdString();
    }
    QFile out(healthFile());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(QByteArray::fromStdString(file.dump()));
    out.close();
    EXPECT_EQ(scanBlue(), fresh);
}

TEST_F(SitesCheck, AChangedRuleVoidsItsSitesCheckAndTheNextCheckDropsIt) {
    ASSERT_EQ(
        run({QStringLiteral("sites"), QStringLiteral("--check"), QStringLiteral("-q")}).exitCode,
        1);
    cli.writeSites(checkCatalog(base, QStringLiteral(R"(, "errorCode": 410)")));
    EXPECT_EQ(scanBlue().at("Always").first, "found");
    EXPECT_EQ(scanBlue().at("Broken").first, "unclear");

    ASSERT_EQ(run({QStringLiteral("sites"), QStringLiteral("--check"), QStringLiteral("--site"),
                   QStringLiteral("Sound"), QStringLiteral("-q")})
                  .exitCode,
              0);
    const json file = kept();
    EXPECT_FALSE(file["sites"].contains("Always"));
    EXPECT_TRUE(file["sites"].contains("Broken"));
}

TEST_F(SitesCheck, UnreachableSitesFailTheirCheckWithoutChangingAnyVerdict) {
    cli.writeSites(checkCatalog(QStringLiteral("http://127.0.0.1:%1").arg(closedPort())));
    const CliRun r = run({QStringLiteral("sites"), QStringLiteral("--check"),
                          QStringLiteral("--json"), QStringLiteral("-q")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(
        linesOf(r.out).last().contains(QStringLiteral(R"("blocked":0,"failed":4,"unchecked":1)")))
        << r.out.toStdString();
    const json file = kept();
    for (auto& [id, entry] : file["sites"].items()) {
        EXPECT_EQ(entry["health"], id == "plain" ? "unchecked" : "failed") << id;
    }
    // Back online, nothing of the failed check shows in a scan.
    cli.writeSites(checkCatalog(base));
    const auto seen = scanBlue();
    EXPECT_EQ(seen.at("Always").first, "found");
    EXPECT_EQ(seen.at("Broken").first, "notFound");
}

// The health each site's check record gives, by site id.
std::map<std::string, std::string> healthOf(const CliRun& r) {
    std::map<std::string, std::string> seen;
    for (const QString& line : linesOf(r.out)) {
        const json record = json::parse(line.toStdString(), nullptr, false);
        if (record.is_object() && record["type"] == "check") {
            seen[record["site"]] = record["health"];
        }
    }
    return seen;
}

TEST_F(SitesCheck, ChecksGoThroughTheProxyAsScansDo) {
    // Empty is no proxy and no exception, for curl as for the program.
    for (const char* name : {"no_proxy", "NO_PROXY", "http_proxy", "https_proxy", "all_proxy",
                             "HTTPS_PROXY", "ALL_PROXY", "HTTP_PROXY"}) {
        cli.setEnv(QString::fromLatin1(name), QString());
    }
    // Only the proxy knows the sites' host name.
    cli.writeSites(
        checkCatalog(QStringLiteral("http://%1:%2").arg(kProxyOnlyHost).arg(server.port())));
    TestProxy socks(TestProxy::Kind::socks5, "ana", "s3cret");
    socks.addHost(kProxyOnlyHost);
    // The proxy's own check asks for "/" of the first site's host.
    const auto siteRequests = [this] {
        return server.requestCount() - server.requestCount(QStringLiteral("/"));
    };
    const std::map<std::string, std::string> expected = {{"Sound", "healthy"},
                                                         {"Broken", "ruleBroken"},
                                                         {"Always", "falsePositive"},
                                                         {"Refusing", "blocked"},
                                                         {"plain", "unchecked"}};

    CliRun r = run({QStringLiteral("sites"), QStringLiteral("--check"), QStringLiteral("--json"),
                    QStringLiteral("--proxy"), socks.address("socks5h", "ana", "s3cret")});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_EQ(healthOf(r), expected) << r.out.toStdString();
    EXPECT_EQ(siteRequests(), 8);
    // The proxy's own check first, then the sites (which may share a kept-alive tunnel).
    EXPECT_GE(socks.targets().count(QStringLiteral("%1:%2").arg(kProxyOnlyHost).arg(server.port())),
              2);

    // Direct, whatever the environment says: the name is unknown here, so every check fails.
    cli.setEnv(QStringLiteral("all_proxy"), socks.address("socks5h", "ana", "s3cret"));
    const int before = int(socks.targets().size());
    r = run({QStringLiteral("sites"), QStringLiteral("--check"), QStringLiteral("--json"),
             QStringLiteral("--no-proxy"), QStringLiteral("-q")});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(linesOf(r.out).last().contains(QStringLiteral(R"("failed":4,"unchecked":1)")))
        << r.out.toStdString();
    EXPECT_EQ(int(socks.targets().size()), before);
    EXPECT_EQ(siteRequests(), 8);

    // A proxy that does not work is said once, before any site is asked, and nothing is kept.
    QFile::remove(healthFile());
    const quint16 refused = closedPort();
    const QString message =
        QStringLiteral(
            "could not use the proxy socks5h://ana:***@127.0.0.1:%1: it refused the "
            "connection or cannot be reached")
            .arg(refused);
    r = run({QStringLiteral("sites"), QStringLiteral("--check"), QStringLiteral("--proxy"),
             QStringLiteral("socks5h://ana:s3cret@127.0.0.1:%1").arg(refused)});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(linesOf(r.err), QStringList{QStringLiteral("tarnwick: ") + message});
    EXPECT_EQ(r.out, QString());
    r = run({QStringLiteral("sites"), QStringLiteral("--check"), QStringLiteral("--json"),
             QStringLiteral("-q"), QStringLiteral("--proxy"),
             socks.address("socks5h", "ana", "wrong")});
    EXPECT_EQ(r.exitCode, 4);
    const json error = json::parse(r.out.toStdString(), nullptr, false);
    EXPECT_EQ(error["code"], "proxy") << r.out.toStdString();
    EXPECT_EQ(QString::fromStdString(error.value("message", std::string())),
              QStringLiteral("could not use the proxy socks5h://ana:***@127.0.0.1:%1: it rejected "
                             "the user name or password")
                  .arg(socks.port()));
    EXPECT_FALSE(r.out.contains(QStringLiteral("wrong")));
    EXPECT_EQ(siteRequests(), 8);
    EXPECT_FALSE(QFile::exists(healthFile()));
}

// What stands in the file's place is looked at before it is opened: scans go on without it and
// say so in one line; a check replaces only a regular file.
TEST_F(SitesCheck, ABadHealthFileIsSetAsideAndNeverBlocks) {
    const QString path = healthFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    struct Case {
        const char* name;
        std::function<void()> make;
        QString reason;
        int checkExit;  // a pipe or a link is not replaced: the check is not kept
    };
    const Case cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         "it is not a regular file", 4},
        {"a link to /dev/zero", [&] { ASSERT_TRUE(QFile::link("/dev/zero", path)); },
         "it is not a regular file", 4},
        {"too large",
         [&] {
             QFile big(path);
             ASSERT_TRUE(big.open(QIODevice::WriteOnly));
             big.write(QByteArray(kSiteHealthLimit + 1, ' '));
         },
         "it is larger than 4 MB", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        c.make();
        const QString line = QStringLiteral("tarnwick: %1 is set aside: %2").arg(path, c.reason);
        const CliRun scan =
            run({QStringLiteral("scan"), QStringLiteral("blue"), QStringLiteral("--quiet")});
        ASSERT_TRUE(scan.finished);
        EXPECT_EQ(scan.exitCode, 0) << scan.err.toStdString();
        EXPECT_EQ(linesOf(scan.err), QStringList{line});

        const CliRun check =
            run({QStringLiteral("sites"), QStringLiteral("--check"), QStringLiteral("--quiet")});
        ASSERT_TRUE(check.finished);
        EXPECT_EQ(check.exitCode, c.checkExit) << check.err.toStdString();
        EXPECT_EQ(linesOf(check.err).value(0), line);
        if (c.checkExit == 1) {
            EXPECT_EQ(kept()["sites"].size(), 5u);
        }
    }
}

TEST_F(SitesCheck, ALinkInTheHealthFilesPlaceIsNotWrittenThrough) {
    const QString own = QDir(cli.home()).filePath(QStringLiteral("diary.txt"));
    QFile diary(own);
    ASSERT_TRUE(diary.open(QIODevice::WriteOnly));
    diary.write("dear diary\n");
    diary.close();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(healthFile()).path()));
    ASSERT_TRUE(QFile::link(own, healthFile()));
    const CliRun r =
        run({QStringLiteral("sites"), QStringLiteral("--check"), QStringLiteral("--quiet")});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(linesOf(r.err),
              QStringList{QStringLiteral("tarnwick: could not keep the check in %1: it is a "
                                         "symbolic link, and the file it leads to is not "
                                         "written; remove the link")
                              .arg(healthFile())});
    EXPECT_EQ(linesOf(r.out).size(), 5);  // the outcome is still shown
    ASSERT_TRUE(diary.open(QIODevice::ReadOnly));
    EXPECT_EQ(diary.readAll(), QByteArray("dear diary\n"));
    EXPECT_TRUE(QFileInfo(healthFile()).isSymLink());
}

// The lock is made by this program and is always a regular file: anything else in its place is
// named at once, never waited on.
TEST_F(SitesCheck, ALockThatIsNotARegularFileIsNamedAtOnce) {
    const QString lock = healthFile() + QStringLiteral(".lock");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(lock).path()));
    struct Case {
        const char* name;
        std::function<bool()> make;
    };
    const Case cases[] = {
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0; }},
        {"a folder", [&] { return QDir().mkdir(lock); }},
        {"a dangling link",
         [&] { return QFile::link(QDir(cli.home()).filePath(QStringLiteral("gone")), lock); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make());
        // A pipe used to hang the check for ever: the run is bounded.
        const CliRun r = cli.runAsync(
            {QStringLiteral("sites"), QStringLiteral("--check"), QStringLiteral("--quiet")}, 30000);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 4);
        EXPECT_EQ(linesOf(r.err),
                  QStringList{QStringLiteral("tarnwick: could not keep the check in %1: its lock "
                                             "file %2 is not a regular file; remove it")
                                  .arg(healthFile(), lock)});
        EXPECT_EQ(linesOf(r.out).size(), 5);  // the outcome is still shown
        EXPECT_FALSE(QFile::exists(healthFile()));
        ASSERT_TRUE(QDir().rmdir(lock) || QFile::remove(lock));
    }
}

TEST_F(SitesCheck, UsageErrorsBeforeAnyRequest) {
    struct Case {
        QStringList args;
        QString message;
    };
    const Case cases[] = {
        {{QStringLiteral("--site"), QStringLiteral("nope")},
         QStringLiteral("tarnwick: unknown site 'nope' (see tarnwick sites)")},
        {{QStringLiteral("--category"), QStringLiteral("nope")},
         QStringLiteral("tarnwick: unknown category 'nope' (see tarnwick sites)")},
        {{QStringLiteral("--timeout"), QStringLiteral("0")},
         QStringLiteral("tarnwick: --timeout must be a whole number from 1 to 120")},
        {{QStringLiteral("--concurrency"), QStringLiteral("33")},
         QStringLiteral("tarnwick: --concurrency must be a whole number from 1 to 32")},
        {{QStringLiteral("--proxy"), QStringLiteral("127.0.0.1:9050")},
         QStringLiteral("tarnwick: --proxy 127.0.0.1:9050: the address needs a scheme, as in "
                        "socks5h://127.0.0.1:9050")},
        {{QStringLiteral("--proxy"), QStringLiteral("socks5h://127.0.0.1:9050"),
          QStringLiteral("--no-proxy")},
         QStringLiteral("tarnwick: --proxy and --no-proxy cannot be used together")},
        {{QStringLiteral("--all")},
         QStringLiteral(
             "tarnwick: unknown option '--all' for 'sites' (see tarnwick sites --help)")},
    };
    for (const Case& c : cases) {
        const CliRun r =
            run(QStringList{QStringLiteral("sites"), QStringLiteral("--check")} + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_EQ(linesOf(r.err), QStringList{c.message});
    }
    // Without --check the listing keeps its own narrow options.
    EXPECT_EQ(run({QStringLiteral("sites"), QStringLiteral("--quiet")}).exitCode, 2);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_FALSE(QFile::exists(healthFile()));
}

}  // namespace
}  // namespace tarnwick
