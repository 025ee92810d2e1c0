/*
 * Runs SiteSelfCheck against a local HTTP server and watches both its verdicts and its manner of
 * asking. For each site with a claimed handle the check asks for that handle and then for a
 * made-up one, and reports the health the two answers make. Results arrive through three
 * callbacks, for entries, progress and the end, and these run from the event loop, so each test
 * starts the check and then waits with qWaitFor. The server's counters show how many requests came
 * and how many overlapped.
 */
#include "site_self_check.h"

#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace tarnwick {
namespace {

using test::HttpServer;
using test::Received;
using test::Reply;

// Sites on one loopback server, each under a host name of its own (<id>.localhost) unless told
// to share the server's: each answers its claimed handle "blue" and any other handle as its rule
// is meant to be caught out, or not.
class SiteCheckTest : public ::testing::Test {
protected:
    HttpServer server;

    // The id is also the first part of the path, which lets a test's fallback tell the sites apart
    // even when they share a host. Passing an empty claimed handle makes a site that cannot be
    // checked.
    SitePtr site(const QString& id, std::optional<QString> claimed = QStringLiteral("blue"),
                 bool shareHost = false) {
        Site::Init init;
        init.id = id;
        init.name = id;
        init.category = QStringLiteral("c");
        init.url = shareHost
                       ? server.url(QStringLiteral("/%1/{}").arg(id))
                       : QStringLiteral("http://%1.localhost:%2/%1/{}").arg(id).arg(server.port());
        init.method = QStringLiteral("GET");
        init.claimed = std::move(claimed);
        return std::make_shared<const Site>(std::move(init));
    }
};

TEST_F(SiteCheckTest, EachSiteGetsTheHealthItsAnswersMake) {
    // Slow enough answers that both slots are seen busy at once.
    server.setFallback([](const Received& r) {
        const QByteArray path = r.path();
        const bool claimed = path.endsWith("/blue");
        // Any path not named below is refused, which gives the site called refusing a 403 for both
        // handles and so the health blocked.
        int status = 403;
        if (path.startsWith("/sound/")) {
            status = claimed ? 200 : 404;
        } else if (path.startsWith("/broken/")) {
            status = 404;
        } else if (path.startsWith("/everything/")) {
            status = 200;
        }
        return Reply{.status = status, .headDelayMs = 200};
    });
    const SiteList sites = {site(QStringLiteral("sound")), site(QStringLiteral("broken")),
                            site(QStringLiteral("everything")), site(QStringLiteral("refusing")),
                            site(QStringLiteral("unknown"), std::nullopt)};
    SiteSelfCheck check(sites, ScanLimits{2, std::chrono::seconds(5)});
    // Four sites with a claimed handle need two requests each, which makes 8. The site without one
    // adds none.
    EXPECT_EQ(check.requestCount(), 8);
    std::map<QString, SiteHealthEntry> entries;
    std::vector<int> progress;
    bool done = false;
    check.start([&](const SiteHealthEntry& e) { entries.insert_or_assign(e.siteId, e); },
                [&](int answered, int total) {
                    EXPECT_EQ(total, 8);
                    progress.push_back(answered);
                },
                [&] { done = true; });
    EXPECT_TRUE(entries.empty());  // nothing before the loop runs
    // The callbacks write to locals of this test, so it waits for the end before reading them. The
    // time limit keeps a check that never finishes from hanging the run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));

    const std::map<QString, SiteHealth> expected = {
        {QStringLiteral("sound"), SiteHealth::healthy},
        {QStringLiteral("broken"), SiteHealth::ruleBroken},
        {QStringLiteral("everything"), SiteHealth::falsePositive},
        {QStringLiteral("refusing"), SiteHealth::blocked},
        {QStringLiteral("unknown"), SiteHealth::unchecked}};
    ASSERT_EQ(entries.size(), expected.size());
    for (const auto& [id, health] : expected) {
        EXPECT_EQ(entries[id].health, health) << id.toStdString();
        // Even the site that was never asked gets a digest, so its unchecked entry is tied to a
        // rule like the others.
        EXPECT_FALSE(entries[id].fingerprint.isEmpty());
    }
    // Progress must be told once per answer, in steps of one and without gaps, whichever site
    // answers first.
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(server.maxInFlight(), 2);
    // The unknown site was never asked; the others once with each handle.
    EXPECT_EQ(server.requestCount(), 8);
    const SiteHealthEntry& sound = entries[QStringLiteral("sound")];
    EXPECT_EQ(sound.claimed->handle, QStringLiteral("blue"));
    EXPECT_EQ(sound.claimed->code, 200);
    EXPECT_NE(sound.absent->handle, QStringLiteral("blue"));
    EXPECT_EQ(sound.absent->verdict, Verdict::notFound);
    EXPECT_FALSE(entries[QStringLiteral("unknown")].claimed);
}

TEST_F(SiteCheckTest, SitesOnOneHostAreAskedOneAtATime) {
    server.setFallback([](const Received& r) {
        return Reply{.status = r.path().endsWith("/blue") ? 200 : 404, .headDelayMs = 50};
    });
    SiteList sites;
    for (const char* id : {"a", "b", "c"}) {
        sites.push_back(site(QString::fromLatin1(id), QStringLiteral("blue"), true));
    }
    // The limit of 6 would let all six requests run at once. The expected overlap of 1 can
    // therefore come only from the rule of one request per host.
    SiteSelfCheck check(sites, ScanLimits{6, std::chrono::seconds(5)});
    int healthy = 0;
    bool done = false;
    check.start([&](const SiteHealthEntry& e) { healthy += e.health == SiteHealth::healthy; },
                [](int, int) {}, [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    EXPECT_EQ(healthy, 3);
    EXPECT_EQ(server.requestCount(), 6);
    EXPECT_EQ(server.maxInFlight(), 1);
}

TEST_F(SiteCheckTest, CancelEndsTheRequestsAndCallsNothingMore) {
    // The server takes the requests and stays silent. With limits of 30 seconds the connections
    // cannot run out within the waits below, so only cancel can end them.
    server.setFallback([](const Received&) { return Reply{.stall = Reply::Stall::silent}; });
    SiteSelfCheck check({site(QStringLiteral("a")), site(QStringLiteral("b"))},
                        ScanLimits{4, std::chrono::seconds(30)});
    int calls = 0;
    check.start([&](const SiteHealthEntry&) { ++calls; }, [&](int, int) { ++calls; },
                [&] { ++calls; });
    // One request per site at a time: the made-up handles wait for the claimed ones.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 2; }, 5000));
    // Leaves time for a request that should not come. The limit of 4 has room for the made-up
    // handles, so the count stays at 2 only because each site's second request waits for its
    // first.
    QTest::qWait(100);
    EXPECT_EQ(server.requestCount(), 2);
    check.cancel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));
    // Lets the event loop run on, so that a callback already queued when cancel was called would
    // still be caught. Not even the end callback may come.
    QTest::qWait(100);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace tarnwick
