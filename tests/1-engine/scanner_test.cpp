// The runner: bounded parallelism, order of starts and results, closing and cancelling.
#include "scanner.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

struct Collected {
    std::vector<ScanResult> results;
    int done = 0;
};

std::shared_ptr<Collected> listenTo(const std::shared_ptr<ScanStream>& stream) {
    auto out = std::make_shared<Collected>();
    stream->listen([out](ScanResult r) { out->results.push_back(std::move(r)); },
                   [out] { ++out->done; });
    return out;
}

class ScannerTest : public ::testing::Test {
protected:
    // Sites /s0 .. /s<n-1> on the one server, as message sites (GET). Each site has a host name
    // of its own (s0.localhost, ...: all of them loopback), unless they are to share one.
    SiteList sites(int n, const QString& prefix = "/s", bool shareHost = false) {
        SiteList list;
        for (int i = 0; i < n; ++i) {
            SiteEntry s;
            s.id = prefix.mid(1) + QString::number(i);
            s.url = shareHost ? server.url(prefix + QString::number(i) + "/{}")
                              : hostUrl(s.id, prefix + QString::number(i) + "/{}");
            s.errorType = ErrorType::message;
            list.push_back(s.make());
        }
        return list;
    }

    void delay(const QString& path, int ms) { server.on(path, Reply{.headDelayMs = ms}); }

    // The server's address under a host name of its own.
    QString hostUrl(const QString& host, const QString& path) const {
        return QStringLiteral("http://%1.localhost:%2%3").arg(host).arg(server.port()).arg(path);
    }

    HttpServer server;
    Scanner scanner{12, 5s};
};

TEST_F(ScannerTest, EmptyListClosesOnListenWithoutRequests) {
    auto stream = scanner.scan("alice", {});
    auto out = listenTo(stream);
    EXPECT_TRUE(QTest::qWaitFor([&] { return out->done == 1; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(out->done, 1);
    EXPECT_TRUE(out->results.empty());
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ScannerTest, NothingHappensUntilListened) {
    auto stream = scanner.scan("alice", sites(3));
    QTest::qWait(200);
    EXPECT_EQ(server.connectionCount(), 0);
    auto out = listenTo(stream);
    EXPECT_TRUE(QTest::qWaitFor([&] { return out->done == 1; }, 5000));
    EXPECT_EQ(out->results.size(), 3u);
    // A second listen is ignored.
    stream->listen([](ScanResult) { ADD_FAILURE(); }, [] { ADD_FAILURE(); });
    QTest::qWait(50);
}

TEST_F(ScannerTest, ThreeSitesStartAtOnceAndCloseAfterTheThird) {
    for (int i = 0; i < 3; ++i) {
        delay(QStringLiteral("/s%1/alice").arg(i), 300);
    }
    auto out = listenTo(scanner.scan("alice", sites(3)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return out->done == 1; }, 5000));
    EXPECT_EQ(server.maxInFlight(), 3);
    EXPECT_EQ(out->results.size(), 3u);
    for (const auto& r : out->results) {
        EXPECT_EQ(r.verdict, Verdict::found);
        EXPECT_EQ(r.handle, "alice");
    }
}

TEST_F(ScannerTest, TwentySitesKeepTwelveInFlightAndStartInListOrder) {
    // The first twelve finish one after another; each freed slot takes the next site.
    for (int i = 0; i < 12; ++i) {
        delay(QStringLiteral("/s%1/alice").arg(i), 200 + 60 * i);
    }
    for (int i = 12; i < 20; ++i) {
        delay(QStringLiteral("/s%1/alice").arg(i), 400);
    }
    auto list = sites(20);
    auto out = listenTo(scanner.scan("alice", list));
    EXPECT_TRUE(QTest::qWaitFor([&] { return out->done == 1; }, 10000));
    EXPECT_EQ(server.maxInFlight(), 12);
    ASSERT_EQ(out->results.size(), 20u);
    QStringList late;
    for (const auto& r : server.requests()) {
        if (r.path().mid(2).split('/')[0].toInt() >= 12) {
            late << QString::fromLatin1(r.path());
        }
    }
    QStringList expected;
    for (int i = 12; i < 20; ++i) {
        expected << QStringLiteral("/s%1/alice").arg(i);
    }
    EXPECT_EQ(late, expected);
    // Every site has exactly one result.
    std::set<QString> ids;
    for (const auto& r : out->results) {
        ids.insert(r.site->id());
    }
    EXPECT_EQ(ids.size(), 20u);
}

TEST_F(ScannerTest, ResultsArriveInFinishingOrder) {
    delay("/s0/alice", 600);
    delay("/s1/alice", 0);
    delay("/s2/alice", 300);
    auto list = sites(3);
    auto out = listenTo(scanner.scan("alice", list));
    EXPECT_TRUE(QTest::qWaitFor([&] { return out->done == 1; }, 5000));
    ASSERT_EQ(out->results.size(), 3u);
    EXPECT_EQ(out->results[0].site, list[1]);
    EXPECT_EQ(out->results[1].site, list[2]);
    EXPECT_EQ(out->results[2].site, list[0]);
}

TEST_F(ScannerTest, ConcurrencyOfOneRunsInListOrderOnOneConnection) {
    Scanner serial(1, 5s);
    auto list = sites(5, "/s", true);
    auto out = listenTo(serial.scan("alice", list));
    EXPECT_TRUE(QTest::qWaitFor([&] { return out->done == 1; }, 5000));
    ASSERT_EQ(out->results.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(out->results[i].site, list[i]);
    }
    EXPECT_EQ(server.maxInFlight(), 1);
    EXPECT_EQ(server.connectionCount(), 1);  // the scan's client keeps the connection alive
}

TEST_F(ScannerTest, CancelStopsEverythingAndCallsNothingMore) {
    // Five quick sites, seven that never answer, and more behind them.
    auto list = sites(5, "/fast");
    for (const auto& s : sites(7, "/stall")) {
        list.push_back(s);
    }
    for (const auto& s : sites(8, "/late")) {
        list.push_back(s);
    }
    for (int i = 0; i < 7; ++i) {
        server.on(QStringLiteral("/stall%1/alice").arg(i), Reply{.stall = Reply::Stall::silent});
    }
    for (int i = 0; i < 8; ++i) {
        server.on(QStringLiteral("/late%1/alice").arg(i), Reply{.stall = Reply::Stall::silent});
    }
    Scanner scanner(12, 10s);
    auto stream = scanner.scan("alice", list);
    int results = 0;
    int done = 0;
    stream->listen(
        [&](ScanResult) {
            if (++results == 5) {
                stream->cancel();
            }
        },
        [&] { ++done; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return results == 5; }, 5000));
    // The stalled requests are aborted: the server sees their connections close.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 3000));
    const int started = server.requestCount();
    QTest::qWait(300);
    EXPECT_EQ(results, 5);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(server.requestCount(), started);
    EXPECT_EQ(server.inFlight(), 0);
    // Each of the first four results started one late site; the fifth cancelled.
    EXPECT_LE(started, 5 + 7 + 4);
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(server.requestCount(QStringLiteral("/late%1/alice").arg(i)), 0) << i;
    }
    stream->cancel();  // again: nothing
}

TEST_F(ScannerTest, CancelBeforeAnyResultAndDroppingTheStream) {
    for (int i = 0; i < 3; ++i) {
        server.on(QStringLiteral("/s%1/alice").arg(i), Reply{.headDelayMs = 200});
    }
    int calls = 0;
    {
        auto stream = scanner.scan("alice", sites(3));
        stream->listen([&](ScanResult) { ++calls; }, [&] { ++calls; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 3; }, 3000));
        stream->cancel();
    }
    QTest::qWait(500);
    EXPECT_EQ(calls, 0);
}

TEST_F(ScannerTest, SiteWhoseTemplateIsNotAnAddressFailsWithItsReason) {
    SiteEntry bad;
    bad.url = "http://[::1/{}";
    auto list = sites(2);
    list.insert(list.begin() + 1, bad.make());
    auto out = listenTo(Scanner(1, 5s).scan("alice", list));
    EXPECT_TRUE(QTest::qWaitFor([&] { return out->done == 1; }, 5000));
    ASSERT_EQ(out->results.size(), 3u);  // every selected site has its row
    const auto failed = std::find_if(out->results.begin(), out->results.end(),
                                     [&](const ScanResult& r) { return r.site == list[1]; });
    ASSERT_NE(failed, out->results.end());
    EXPECT_EQ(failed->verdict, Verdict::failed);
    EXPECT_TRUE(failed->detail && failed->detail->contains("not a valid address"));
}

TEST_F(ScannerTest, MixedOutcomesEachGiveOneResult) {
    // A whole scan over hostile and ordinary sites ends with one result per site.
    server.on("/s0/alice", Reply{.stall = Reply::Stall::silent});
    server.on("/s1/alice", Reply{.raw = "HTTP/1.1 xyz\r\n\r\n"});
    server.on("/s2/alice", Reply{.status = 404});
    server.on("/s3/alice", Reply{.body = QByteArray(16384, 'z'), .stall = Reply::Stall::stream});
    server.on("/s4/alice", Reply{.status = 301, .headers = {{"Location", "/s4/alice"}}});
    auto out = listenTo(Scanner(12, 1s).scan("alice", sites(6)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return out->done == 1; }, 8000));
    ASSERT_EQ(out->results.size(), 6u);
    std::map<QString, Verdict> byId;
    for (const auto& r : out->results) {
        byId[r.site->id()] = r.verdict;
    }
    EXPECT_EQ(byId["s0"], Verdict::failed);
    EXPECT_EQ(byId["s1"], Verdict::failed);
    EXPECT_EQ(byId["s2"], Verdict::notFound);
    EXPECT_EQ(byId["s3"], Verdict::found);
    EXPECT_EQ(byId["s4"], Verdict::failed);
    EXPECT_EQ(byId["s5"], Verdict::notFound);  // no reply scripted: 404
}

// --- one schedule over the scans of a batch

class ScanPoolTest : public ScannerTest {
protected:
    // Sites /p0 .. /p<n-1>, each on a host of its own, asked for the handle in the query: the
    // server sees one path per site whatever the handle.
    SiteList poolSites(int n) {
        SiteList list;
        for (int i = 0; i < n; ++i) {
            SiteEntry s;
            s.id = QStringLiteral("p%1").arg(i);
            s.url = hostUrl(s.id, "/" + s.id + "?u={}");
            s.errorType = ErrorType::message;
            list.push_back(s.make());
        }
        return list;
    }

    static QString handleOf(const Received& r) {
        return QString::fromLatin1(r.target).section(QStringLiteral("u="), 1);
    }
};

TEST_F(ScanPoolTest, LaterScansFillIdleSlotsInOrderAndNeverAskOneSiteTwiceAtOnce) {
    // One slow site holds the first scan open; its other sites are quick.
    server.setFallback(
        [](const Received& r) { return Reply{.headDelayMs = r.path() == "/p0" ? 700 : 120}; });
    const SiteList list = poolSites(6);
    ScanPool pool(Scanner(4, 5s));
    std::vector<std::shared_ptr<Collected>> outs;
    int requestsAtFirstDone = -1;
    int laterAtFirstDone = -1;
    std::vector<std::shared_ptr<ScanStream>> streams;
    for (const QString handle : {"a", "b", "c"}) {
        streams.push_back(pool.scan(handle, list));
    }
    auto first = std::make_shared<Collected>();
    streams[0]->listen([first](ScanResult r) { first->results.push_back(std::move(r)); },
                       [&, first] {
                           ++first->done;
                           requestsAtFirstDone = server.requestCount();
                           laterAtFirstDone = 0;
                           for (const auto& r : server.requests()) {
                               laterAtFirstDone += handleOf(r) != "a" ? 1 : 0;
                           }
                       });
    outs.push_back(first);
    outs.push_back(listenTo(streams[1]));
    outs.push_back(listenTo(streams[2]));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::all_of(outs.begin(), outs.end(), [](auto& o) { return o->done; }); },
        10000));
    for (const auto& out : outs) {
        EXPECT_EQ(out->results.size(), 6u);
        EXPECT_EQ(out->done, 1);
    }
    // The slots the slow site left idle went to the next scans before the first one ended.
    EXPECT_GT(laterAtFirstDone, 0);
    EXPECT_LT(requestsAtFirstDone, 18);
    EXPECT_EQ(server.maxInFlight(), 4);
    EXPECT_EQ(server.maxInFlightOnOnePath(), 1);
    // Every site was asked for a, then b, then c; and all of a went out before any of b.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 18);
    std::map<QByteArray, QStringList> byPath;
    int lastOfA = -1;
    int firstOfB = int(requests.size());
    for (int i = 0; i < int(requests.size()); ++i) {
        const QString handle = handleOf(requests[i]);
        byPath[requests[i].path()] << handle;
        if (handle == "a") {
            lastOfA = i;
        } else if (handle == "b") {
            firstOfB = std::min(firstOfB, i);
        }
    }
    EXPECT_LT(lastOfA, firstOfB);
    for (const auto& [path, handles] : byPath) {
        EXPECT_EQ(handles, QStringList({"a", "b", "c"})) << path.constData();
    }
}

TEST_F(ScanPoolTest, SitesThatShareAHostAreAskedOneAtATime) {
    // Two sites on one host (one path, told apart by the query) and three on hosts of their own.
    SiteList list = poolSites(3);
    for (const QString id : {"x", "y"}) {
        SiteEntry s;
        s.id = id;
        s.url = hostUrl("shared", "/shared?" + id + "={}");
        s.errorType = ErrorType::message;
        list.push_back(s.make());
    }
    server.setFallback([](const Received&) { return Reply{.headDelayMs = 250}; });
    auto out = listenTo(scanner.scan("alice", list));
    ASSERT_TRUE(QTest::qWaitFor([&] { return out->done == 1; }, 5000));
    EXPECT_EQ(out->results.size(), 5u);
    EXPECT_EQ(server.requestCount("/shared"), 2);
    EXPECT_EQ(server.maxInFlight("/shared"), 1);
    EXPECT_EQ(server.maxInFlight(), 4);  // the others still go side by side
}

TEST_F(ScanPoolTest, CancellingALaterScanAbortsOnlyItsRequests) {
    // The first scan waits on its slow site; the second's requests never get an answer.
    server.setFallback([](const Received& r) {
        if (handleOf(r) == "b") {
            return Reply{.stall = Reply::Stall::silent};
        }
        return Reply{.headDelayMs = r.path() == "/p0" ? 900 : 50};
    });
    const SiteList list = poolSites(4);
    ScanPool pool(Scanner(4, 5s));
    auto first = pool.scan("a", list);
    auto second = pool.scan("b", list);
    auto a = listenTo(first);
    int calls = 0;
    second->listen([&](ScanResult) { ++calls; }, [&] { ++calls; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 7; }, 5000));
    EXPECT_EQ(a->results.size(), 3u);
    EXPECT_EQ(a->done, 0);
    second->cancel();
    // b's three requests are dropped at once; a's slow one goes on to its answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.inFlight() == 1; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return a->done == 1; }, 5000));
    EXPECT_EQ(a->results.size(), 4u);
    QTest::qWait(100);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(server.requestCount(), 7);  // b's fourth site was never asked
}

// --- sites that ask for a pause

struct PauseCase {
    const char* name;
    // The answer of /p0 to its n-th request (1-based); /p1 always answers at once.
    std::function<Reply(int n)> p0;
    Verdict a, b;
    DetectionRule aRule, bRule;
    int p0Requests;
    // The least time between the first and the last request to /p0.
    int minSpreadMs;
};

Reply asking(int status, QByteArray retryAfter = {}) {
    Reply reply{.status = status};
    if (!retryAfter.isEmpty()) {
        reply.headers = {{"Retry-After", retryAfter}};
    }
    return reply;
}

TEST_F(ScanPoolTest, AHostThatAsksForAPauseGetsItForTheWholeBatch) {
    using V = Verdict;
    using R = DetectionRule;
    const PauseCase cases[] = {
        {"429 with Retry-After once, asked again after it",
         [](int n) { return n == 1 ? asking(429, "1") : Reply{}; }, V::found, V::found,
         R::claimedStatus, R::claimedStatus, 3, 1000},
        {"429 with Retry-After every time: asked twice per handle",
         [](int) { return asking(429, "1"); }, V::blocked, V::blocked, R::rateLimited,
         R::rateLimited, 4, 3000},
        {"503 with Retry-After 0, asked again at once",
         [](int n) { return n == 1 ? asking(503, "0") : Reply{}; }, V::found, V::found,
         R::claimedStatus, R::claimedStatus, 3, 0},
        {"429 without Retry-After: the next request waits 2 s",
         [](int n) { return n == 1 ? asking(429) : Reply{}; }, V::blocked, V::found, R::rateLimited,
         R::claimedStatus, 2, 2000},
        {"a pause longer than a request may wait: not waited for, nothing more sent",
         [](int) { return asking(429, "60"); }, V::blocked, V::blocked, R::rateLimited,
         R::rateLimited, 1, 0},
        {"503 without Retry-After is a server error, not a pause", [](int) { return asking(503); },
         V::unclear, V::unclear, R::serverError, R::serverError, 2, 0},
    };
    for (const PauseCase& c : cases) {
        HttpServer server;
        int p0 = 0;
        QElapsedTimer clock;
        clock.start();
        std::vector<qint64> p0At;
        std::vector<qint64> p1At;
        server.setFallback([&](const Received& r) {
            if (r.path() == "/p0") {
                p0At.push_back(clock.elapsed());
                return c.p0(++p0);
            }
            p1At.push_back(clock.elapsed());
            return Reply{};
        });
        SiteList list;
        for (int i = 0; i < 2; ++i) {
            SiteEntry s;
            s.id = QStringLiteral("p%1").arg(i);
            s.url = QStringLiteral("http://%1.localhost:%2/%1?u={}").arg(s.id).arg(server.port());
            s.errorType = ErrorType::message;
            list.push_back(s.make());
        }
        ScanPool pool(Scanner(4, 5s));
        auto a = listenTo(pool.scan("a", list));
        auto b = listenTo(pool.scan("b", list));
        ASSERT_TRUE(QTest::qWaitFor([&] { return a->done && b->done; }, 15000)) << c.name;
        ASSERT_EQ(a->results.size(), 2u) << c.name;
        ASSERT_EQ(b->results.size(), 2u) << c.name;
        const auto onP0 = [](const Collected& out) {
            return *std::find_if(out.results.begin(), out.results.end(),
                                 [](const ScanResult& r) { return r.site->id() == "p0"; });
        };
        EXPECT_EQ(onP0(*a).verdict, c.a) << c.name;
        EXPECT_EQ(onP0(*a).rule, c.aRule) << c.name;
        EXPECT_EQ(onP0(*b).verdict, c.b) << c.name;
        EXPECT_EQ(onP0(*b).rule, c.bRule) << c.name;
        EXPECT_EQ(p0, c.p0Requests) << c.name;
        ASSERT_FALSE(p0At.empty()) << c.name;
        // Clocks of the two ends differ by a little; the pause is not shortened by more.
        EXPECT_GE(p0At.back() - p0At.front(), c.minSpreadMs - 50) << c.name;
        // The other host went on meanwhile.
        ASSERT_EQ(p1At.size(), 2u) << c.name;
        if (c.minSpreadMs > 0) {
            EXPECT_LT(p1At.back(), p0At.back()) << c.name;
        }
        EXPECT_EQ(server.maxInFlight("/p0"), 1) << c.name;
    }
}

TEST_F(ScanPoolTest, AnyPauseLongerThanADayIsADayAndTheHostIsNotAskedAgain) {
    const char* const values[] = {
        "9223372036854775807",
        "9300000000000",
        "99999999999999999999999",
        "Fri, 31 Dec 9999 23:59:59 GMT",
    };
    for (const char* value : values) {
        HttpServer server;
        server.setFallback([value](const Received&) { return asking(429, value); });
        SiteEntry s;
        s.id = "p0";
        s.url = QStringLiteral("http://p0.localhost:%1/p0?u={}").arg(server.port());
        s.errorType = ErrorType::message;
        const SiteList list = {s.make()};
        ScanPool pool(Scanner(4, 5s));
        auto a = listenTo(pool.scan("a", list));
        auto b = listenTo(pool.scan("b", list));
        ASSERT_TRUE(QTest::qWaitFor([&] { return a->done && b->done; }, 8000)) << value;
        ASSERT_EQ(b->results.size(), 1u) << value;
        EXPECT_EQ(server.requestCount(), 1) << value;
        EXPECT_EQ(b->results[0].rule, DetectionRule::rateLimited) << value;
        EXPECT_EQ(b->results[0].detail, "The site asked for a pause of 86400 s more") << value;
    }
}

TEST_F(ScanPoolTest, AHostThatAskedForAPauseKeepsItsSpacingUntilItAnswersTenInARow) {
    // Like a site that limits its rate: a request within a second of the last one it answered
    // is refused with Retry-After: 1.
    QElapsedTimer clock;
    clock.start();
    std::optional<qint64> lastServed;
    QStringList order;
    server.setFallback([&](const Received& r) {
        if (r.path() != "/p0") {
            return Reply{};
        }
        const qint64 now = clock.elapsed();
        if (lastServed && now - *lastServed < 1000) {
            order << handleOf(r) + "!";
            return asking(429, "1");
        }
        lastServed = now;
        order << handleOf(r);
        return Reply{};
    });
    const SiteList list = poolSites(2);
    ScanPool pool(Scanner(4, 5s));
    const QStringList handles = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
    std::vector<std::shared_ptr<Collected>> outs;
    for (const QString& handle : handles) {
        outs.push_back(listenTo(pool.scan(handle, list)));
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::all_of(outs.begin(), outs.end(), [](auto& o) { return o->done; }); },
        30000));
    for (const auto& out : outs) {
        ASSERT_EQ(out->results.size(), 2u);
        for (const ScanResult& r : out->results) {
            EXPECT_EQ(r.verdict, Verdict::found) << r.handle << " " << r.site->id();
        }
    }
    // The refused request went again before the next handle's, and every later one kept a
    // second's room, until ten answers in a row without refusal: then the host was asked at
    // once again, and found out about again.
    EXPECT_EQ(order.join(u' '), "a b! b c d e f g h i j k l! l");
}

TEST_F(ScanPoolTest, CancellingEndsAPauseAtOnceAndSendsNothingMore) {
    server.setFallback([](const Received&) { return asking(429, "2"); });
    const SiteList list = poolSites(1);
    ScanPool pool(Scanner(4, 5s));
    auto stream = pool.scan("a", list);
    auto out = listenTo(stream);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 5000));
    QTest::qWait(200);
    stream->cancel();
    auto later = listenTo(pool.scan("b", list));
    // The next scan of the pool is not held by the cancelled one's wait, only by the host's.
    QTest::qWait(2400);
    EXPECT_EQ(out->done, 0);
    EXPECT_TRUE(out->results.empty());
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(handleOf(server.requests().back()), "b");
    ASSERT_TRUE(QTest::qWaitFor([&] { return later->done == 1; }, 8000));
}

}  // namespace
}  // namespace tarnwick::test
