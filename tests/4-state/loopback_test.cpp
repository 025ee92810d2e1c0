// The queue over the real scanner, against a scripted server on 127.0.0.1.

#include "state_fixture.h"

#include "support/http_server.h"

#include <chrono>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;
using S = EntryStatus;

Reply answer(int status, int delayMs = 0) {
    Reply reply;
    reply.status = status;
    reply.headDelayMs = delayMs;
    return reply;
}

Reply silent() {
    Reply reply;
    reply.stall = Reply::Stall::silent;
    return reply;
}

class LoopbackTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        ASSERT_TRUE(server.listening());
        catalog = smallCatalog(server.url(QStringLiteral("/")));
    }

    // A state whose scanner waits at most `timeout` for each answer.
    std::unique_ptr<AppState> makeLoopbackState(std::chrono::microseconds timeout = 3s) {
        auto state = std::make_unique<AppState>(catalog, *settings, nullptr, Scanner(12, timeout));
        state->addListener([this] { ++notifications; });
        return state;
    }

    static std::map<QString, Verdict> verdictsOf(const BatchEntry& entry) {
        std::map<QString, Verdict> verdicts;
        for (const ScanResult& result : entry.results) {
            verdicts[result.site->id()] = result.verdict;
        }
        return verdicts;
    }

    HttpServer server;
};

TEST_F(LoopbackTest, TheQueueScansEachHandleOverEverySiteInTurn) {
    server.on(QStringLiteral("/alpha/ann"), answer(200));
    server.on(QStringLiteral("/chat/bob"), answer(200));
    auto state = makeLoopbackState();
    state->addHandles(QStringLiteral("ann, bob"));
    state->scanQueue();
    ASSERT_TRUE(waitIdle(*state, 20000));

    EXPECT_EQ(statusesOf(*state), (std::vector<S>{S::done, S::done}));
    EXPECT_EQ(server.requestCount(), 10);
    const std::map<QString, Verdict> ann = verdictsOf(state->batch()[0]);
    const std::map<QString, Verdict> expectedAnn = {
        {"alpha", Verdict::found},    {"bravo", Verdict::notFound}, {"chat", Verdict::notFound},
        {"delta", Verdict::notFound}, {"echo", Verdict::notFound},  {"fb", Verdict::manual},
        {"vk", Verdict::manual}};
    EXPECT_EQ(ann, expectedAnn);
    EXPECT_EQ(verdictsOf(state->batch()[1]).at("chat"), Verdict::found);
    // Each handle's requests all came before the next handle's.
    const QList<Received> requests = server.requests();
    for (int i = 0; i < requests.size(); ++i) {
        EXPECT_TRUE(requests[i].path().endsWith(i < 5 ? "/ann" : "/bob"))
            << requests[i].target.toStdString();
    }
    ASSERT_EQ(state->history().size(), 2u);
    EXPECT_EQ(state->history()[0].username, QStringLiteral("bob"));
    EXPECT_EQ(state->history()[1].found, 1);
}

TEST_F(LoopbackTest, StoppingTheThirdOfFiveOverTheNetwork) {
    server.on(QStringLiteral("/alpha/three"), answer(200));
    // One site never answers the third handle, so its entry is still running when stopped.
    server.on(QStringLiteral("/delta/three"), silent());
    auto state = makeLoopbackState(10s);
    state->addHandles(QStringLiteral("one, two, three, four, five"));
    state->scanQueue();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const BatchEntry* running = state->runningEntry();
            return running && running->handle == QStringLiteral("three") &&
                   running->results.size() == 4;
        },
        20000));
    state->stop();
    ASSERT_TRUE(waitIdle(*state));

    EXPECT_EQ(statusesOf(*state),
              (std::vector<S>{S::done, S::done, S::stopped, S::queued, S::queued}));
    const BatchEntry& third = state->batch()[2];
    EXPECT_EQ(third.results.size(), 4u + 2u);
    EXPECT_EQ(verdictsOf(third).count("delta"), 0u);
    EXPECT_EQ(third.found(), 1);
    EXPECT_EQ(state->history()[0],
              (HistoryEntry{"three", state->history()[0].checkedAt, 1, HistoryStatus::stopped}));
    // The stalled request was given up: the client closed its connection.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));
    EXPECT_EQ(server.requestCount(QStringLiteral("/alpha/four")), 0);

    // The next run goes on with four and five.
    state->scanQueue();
    ASSERT_TRUE(waitIdle(*state, 20000));
    EXPECT_EQ(statusesOf(*state), (std::vector<S>{S::done, S::done, S::stopped, S::done, S::done}));
    EXPECT_EQ(server.requestCount(QStringLiteral("/alpha/four")), 1);
    EXPECT_EQ(server.requestCount(QStringLiteral("/delta/three")), 1);
}

TEST_F(LoopbackTest, TheInjectedTimeoutEndsAStalledSiteAsFailedAndTheEntryDone) {
    server.on(QStringLiteral("/echo/slow"), silent());
    auto state = makeLoopbackState(300ms);
    state->addHandles(QStringLiteral("slow"));
    state->scanQueue();
    ASSERT_TRUE(waitIdle(*state, 10000));
    const BatchEntry& entry = state->batch().front();
    EXPECT_EQ(entry.status, S::done);
    EXPECT_EQ(verdictsOf(entry).at("echo"), Verdict::failed);
    EXPECT_EQ(state->issueCount(), 1);
}

TEST_F(LoopbackTest, HandlesAddedDuringANetworkRunJoinIt) {
    // Slow answers keep the first handle running while more are added.
    server.setFallback([](const Received&) { return answer(404, 100); });
    auto state = makeLoopbackState();
    state->addHandles(QStringLiteral("first"));
    state->scanQueue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() > 0; }, 5000));
    ASSERT_NE(state->runningEntry(), nullptr);
    state->addHandles(QStringLiteral("second; third"));
    ASSERT_TRUE(waitIdle(*state, 20000));
    EXPECT_EQ(statusesOf(*state), (std::vector<S>{S::done, S::done, S::done}));
    EXPECT_EQ(server.requestCount(), 15);
    EXPECT_TRUE(server.requests().back().path().endsWith("/third"));
}

}  // namespace
}  // namespace tarnwick::test
