// The sites' self-check in the window's state, against a scripted server on 127.0.0.1.

#include "state_fixture.h"

#include "site_health_store.h"
#include "support/http_server.h"

#include <QFile>

#include <map>

namespace tarnwick::test {
namespace {

// "sound" answers only its claimed handle, "always" answers everything, "gone" nothing;
// "slow" never answers.
SiteCatalog checkCatalog(const QString& base) {
    // BASE stands for the server's address, which is known only at run time, and is replaced
    // before decoding. The braces in each url take the handle, so a request path ends in the
    // handle that is asked for.
    const QString text = QStringLiteral(R"({
  "categories": [{"id": "c", "name": "C"}],
  "sites": [
    {"id": "sound", "name": "Sound", "category": "c", "url": "BASEsound/{}",
     "errorType": "status_code", "claimed": "blue"},
    {"id": "always", "name": "Always", "category": "c", "url": "BASEalways/{}",
     "errorType": "status_code", "claimed": "blue"},
    {"id": "gone", "name": "Gone", "category": "c", "url": "BASEgone/{}",
     "errorType": "status_code", "claimed": "blue"},
    {"id": "slow", "name": "Slow", "category": "c", "url": "BASEslow/{}",
     "errorType": "status_code", "claimed": "blue"}
  ]
})");
    return SiteCatalog::decode(QString(text).replace(QStringLiteral("BASE"), base).toUtf8());
}

// Runs the site check through a real Scanner against a local server, so requests, replies and
// hanging connections are real. SetUp scripts the server and replaces the catalog;
// makeNetworkState then builds a state from the current catalog and settings, so a test that
// changes either does so first.
class SiteCheckState : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        ASSERT_TRUE(server.listening());
        server.setFallback([this](const Received& r) {
            const QByteArray path = r.path();
            if (path.startsWith("/slow/")) {
                // slowAnswers is read at each request, so a test can change it after SetUp. At its
                // default the path gives 404 for any handle, just as "gone" does; set to false,
                // the request is left hanging without a reply.
                return slowAnswers ? Reply{.status = 404} : Reply{.stall = Reply::Stall::silent};
            }
            if (path.startsWith("/sound/")) {
                return Reply{.status = path.endsWith("/blue") ? 200 : 404};
            }
            return Reply{.status = path.startsWith("/always/") ? 200 : 404};
        });
        catalog = checkCatalog(server.url(QStringLiteral("/")));
    }

    std::unique_ptr<AppState> makeNetworkState() {
        auto state = std::make_unique<AppState>(catalog, *settings, nullptr,
                                                Scanner(12, std::chrono::seconds(3)));
        // Adds to the count just for changes marked as belonging to the check, so queue and
        // settings changes do not blur it.
        state->addListener(
            [this](const StateChange& change) { checkNotifications += change.siteCheck; });
        return state;
    }

    std::map<QString, std::pair<Verdict, DetectionRule>> resultsOf(const BatchEntry& entry) {
        // Keyed by site id because replies from a real server arrive in no fixed order.
        std::map<QString, std::pair<Verdict, DetectionRule>> seen;
        for (const ScanResult& result : entry.results) {
            seen[result.site->id()] = {result.verdict, result.rule};
        }
        return seen;
    }

    HttpServer server;
    bool slowAnswers = true;
    int checkNotifications = 0;
};

TEST_F(SiteCheckState, ACheckKeepsItsOutcomeAndLaterScansDistrustTheCaughtOutSites) {
    auto state = makeNetworkState();
    state->queue().addHandles(QStringLiteral("blue"));
    state->siteChecks().checkSites();
    EXPECT_TRUE(state->siteChecks().checkingSites());
    // Two requests for each of the four sites. One handle would not do: "always" differs from
    // "sound" only when asked for something other than the claimed "blue".
    EXPECT_EQ(state->siteChecks().siteCheckTotal(), 8);
    // A scan waits while the check runs.
    state->queue().scanQueue();
    EXPECT_FALSE(state->queue().scanning());
    EXPECT_EQ(state->queue().batch().front().status, EntryStatus::queued);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->siteChecks().checkingSites(); }, 20000));
    EXPECT_GE(checkNotifications, 10);  // start, eight requests, end
    EXPECT_EQ(state->siteChecks().siteCheckTotal(), 0);
    const SiteHealthBook& book = state->siteChecks().siteHealth();
    ASSERT_EQ(book.size(), 4u);
    // "sound" gives 200 for "blue" and 404 otherwise, as its rule says. "always" also finds a
    // handle it should not, while "gone" and "slow" miss the one they should find.
    EXPECT_EQ(book.at(QStringLiteral("sound")).health, SiteHealth::healthy);
    EXPECT_EQ(book.at(QStringLiteral("always")).health, SiteHealth::falsePositive);
    EXPECT_EQ(book.at(QStringLiteral("gone")).health, SiteHealth::ruleBroken);
    EXPECT_EQ(book.at(QStringLiteral("slow")).health, SiteHealth::ruleBroken);
    EXPECT_EQ(readSiteHealth(siteHealthPath(settings->directory())), book);
    EXPECT_FALSE(state->siteChecks().siteCheckError());
    ASSERT_NE(state->siteChecks().siteHealthOf(*catalog.sites[1]), nullptr);

    state->queue().scanQueue();
    ASSERT_TRUE(waitIdle(*state, 20000));
    const auto seen = resultsOf(state->queue().batch().front());
    using P = std::pair<Verdict, DetectionRule>;
    // Taken at face value, "always" would be found (200) and "gone" not found (404). The kept
    // health overrides both with unclear, while the healthy site keeps its ordinary rule.
    EXPECT_EQ(seen.at(QStringLiteral("sound")), P(Verdict::found, DetectionRule::claimedStatus));
    EXPECT_EQ(seen.at(QStringLiteral("always")),
              P(Verdict::unclear, DetectionRule::unreliableSite));
    EXPECT_EQ(seen.at(QStringLiteral("gone")), P(Verdict::unclear, DetectionRule::unreliableSite));

    // A window started later reads the kept outcome.
    const auto later = makeNetworkState();
    EXPECT_EQ(later->siteChecks().siteHealth(), book);
}

// A stopped check keeps just the sites whose requests are all in; a half-checked site gets no
// entry.
TEST_F(SiteCheckState, StopKeepsTheSitesAlreadyCheckedAndNothingElse) {
    slowAnswers = false;
    auto state = makeNetworkState();
    state->siteChecks().checkSites();
    // The three answering sites make 3 * 2 = 6 finished requests. The two for "slow" hang, so the
    // check is still under way when it is stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->siteChecks().siteCheckDone() >= 6; }, 20000));
    state->siteChecks().stopSiteCheck();
    EXPECT_FALSE(state->siteChecks().checkingSites());
    const SiteHealthBook& book = state->siteChecks().siteHealth();
    EXPECT_EQ(book.size(), 3u);
    EXPECT_EQ(book.count(QStringLiteral("slow")), 0u);
    EXPECT_EQ(readSiteHealth(siteHealthPath(settings->directory())), book);
    // Nothing of the stopped check arrives later.
    QTest::qWait(200);
    EXPECT_EQ(state->siteChecks().siteHealth(), book);
    // The hanging requests have to be dropped too: a connection left open would show that the stop
    // had merely ignored them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));
}

TEST_F(SiteCheckState, ACheckCoversTheGlobalSitesAndTheChosenRegionsOnly) {
    slowAnswers = false;
    const QString base = server.url(QStringLiteral("/"));
    catalog = SiteCatalog::decode(QStringLiteral(R"({
  "categories": [{"id": "c", "name": "C"}],
  "sites": [
    {"id": "sound", "name": "Sound", "category": "c", "url": "BASEsound/{}",
     "errorType": "status_code", "claimed": "blue"},
    {"id": "always", "name": "Always", "category": "c", "url": "BASEalways/{}",
     "errorType": "status_code", "claimed": "blue"},
    {"id": "cnsound", "name": "CN Sound", "category": "c", "url": "BASEsound/cn/{}",
     "errorType": "status_code", "claimed": "blue", "regions": ["cn"]},
    {"id": "rusound", "name": "RU Sound", "category": "c", "url": "BASEsound/ru/{}",
     "errorType": "status_code", "claimed": "blue", "regions": ["ru", "by"]}
  ]
})")
                                      .replace(QStringLiteral("BASE"), base)
                                      .toUtf8());
    // The expected ids are in alphabetical order, the order in which the book is walked, and not
    // in that of the catalog. One shared region is enough: "by" picks "rusound", which lists both
    // "ru" and "by".
    const struct {
        const char* regions;
        QStringList checked;
    } cases[] = {
        {"none", {"always", "sound"}},
        {"ru", {"always", "rusound", "sound"}},
        {"by,cn", {"always", "cnsound", "rusound", "sound"}},
        {"all", {"always", "cnsound", "rusound", "sound"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.regions);
        // A new state reads the kept outcome from this file, so it has to go before
        // makeNetworkState. Otherwise the book could still hold sites from the case before.
        QFile::remove(siteHealthPath(settings->directory()));
        settings->setScanRegions(QString::fromLatin1(c.regions));
        auto state = makeNetworkState();
        // The server counts on across the cases, so the difference is what belongs to this one:
        // for "ru", three sites and therefore six requests.
        const int before = server.requestCount();
        state->siteChecks().checkSites();
        EXPECT_EQ(state->siteChecks().siteCheckTotal(), 2 * c.checked.size());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state->siteChecks().checkingSites(); }, 20000));
        QStringList kept;
        for (const auto& [id, entry] : state->siteChecks().siteHealth()) {
            kept << id;
        }
        EXPECT_EQ(kept, c.checked);
        EXPECT_EQ(server.requestCount() - before, 2 * c.checked.size());
        EXPECT_EQ(state->siteChecks().siteHealth().at(QStringLiteral("sound")).health,
                  SiteHealth::healthy);
    }
}

// The mirror of the scan that waits for a check. The fake scanner's stream is never answered, so
// the scan is sure to be running when the check is asked for, and any request reaching the server
// could only come from the check.
TEST_F(SiteCheckState, ACheckDoesNotStartWhileAScanRuns) {
    auto state = std::make_unique<AppState>(catalog, *settings, nullptr, scanner.function());
    state->queue().addHandles(QStringLiteral("ann"));
    state->queue().scanQueue();
    ASSERT_TRUE(state->queue().scanning());
    state->siteChecks().checkSites();
    EXPECT_FALSE(state->siteChecks().checkingSites());
    EXPECT_EQ(server.requestCount(), 0);
    state->queue().stop();
}

}  // namespace
}  // namespace tarnwick::test
