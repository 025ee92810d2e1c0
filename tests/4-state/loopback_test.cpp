// The queue over the real scanner, against a scripted server on 127.0.0.1.

#include "state_fixture.h"

#include "support/http_server.h"

#include <chrono>
#include <optional>
#include <stdexcept>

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
        state->addListener([this](const StateChange&) { ++notifications; });
        return state;
    }

    // Every site on a host of its own (all of them this server): the queue's next entries can
    // then use the slots a slow site leaves idle. Before the state is made.
    void useHostPerSite() { catalog = smallCatalog(server.url(QStringLiteral("/")), true); }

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
    state->queue().addHandles(QStringLiteral("ann, bob"));
    state->queue().scanQueue();
    ASSERT_TRUE(waitIdle(*state, 20000));

    EXPECT_EQ(statusesOf(*state), (std::vector<S>{S::done, S::done}));
    EXPECT_EQ(server.requestCount(), 10);
    const std::map<QString, Verdict> ann = verdictsOf(state->queue().batch()[0]);
    const std::map<QString, Verdict> expectedAnn = {
        {"alpha", Verdict::found},    {"bravo", Verdict::notFound}, {"chat", Verdict::notFound},
        {"delta", Verdict::notFound}, {"echo", Verdict::notFound},  {"fb", Verdict::manual},
        {"vk", Verdict::manual}};
    EXPECT_EQ(ann, expectedAnn);
    EXPECT_EQ(verdictsOf(state->queue().batch()[1]).at("chat"), Verdict::found);
    // Each handle's requests all came before the next handle's.
    const QList<Received> requests = server.requests();
    for (int i = 0; i < requests.size(); ++i) {
        EXPECT_TRUE(requests[i].path().endsWith(i < 5 ? "/ann" : "/bob"))
            << requests[i].target.toStdString();
    }
    ASSERT_EQ(state->history().entries().size(), 2u);
    EXPECT_EQ(state->history().entries()[0].handle, QStringLiteral("bob"));
    EXPECT_EQ(state->history().entries()[1].found, 1);
}

TEST_F(LoopbackTest, StoppingTheThirdOfFiveOverTheNetwork) {
    useHostPerSite();
    server.on(QStringLiteral("/alpha/three"), answer(200));
    // One site never answers the third handle, so its entry is still running when stopped,
    // while the next entries' requests already use the idle slots.
    server.on(QStringLiteral("/delta/three"), silent());
    auto state = makeLoopbackState(10s);
    state->queue().addHandles(QStringLiteral("one, two, three, four, five"));
    state->queue().scanQueue();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const BatchEntry* running = state->queue().runningEntry();
            return running && running->handle == QStringLiteral("three") &&
                   running->results.size() == 4 &&
                   server.requestCount(QStringLiteral("/alpha/four")) == 1 &&
                   server.requestCount(QStringLiteral("/alpha/five")) == 1;
        },
        20000));
    // The early answers are not shown while their entries wait.
    EXPECT_TRUE(state->queue().batch()[3].results.empty());
    EXPECT_EQ(state->queue().batch()[3].status, S::queued);
    state->queue().stop();
    ASSERT_TRUE(waitIdle(*state));

    EXPECT_EQ(statusesOf(*state),
              (std::vector<S>{S::done, S::done, S::stopped, S::queued, S::queued}));
    const BatchEntry& third = state->queue().batch()[2];
    EXPECT_EQ(third.results.size(), 4u + 2u);
    EXPECT_EQ(verdictsOf(third).count("delta"), 0u);
    EXPECT_EQ(third.found(), 1);
    // Nothing of what four and five found early is kept.
    EXPECT_TRUE(state->queue().batch()[3].results.empty());
    EXPECT_TRUE(state->queue().batch()[4].results.empty());
    ASSERT_EQ(state->history().entries().size(), 3u);
    EXPECT_EQ(state->history().entries()[0],
              (HistoryEntry{"three", state->history().entries()[0].checkedAt, 1,
                            HistoryStatus::stopped}));
    // The stalled request was given up: the client closed its connection.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));

    // The next run goes on with four and five, asking their sites anew.
    state->queue().scanQueue();
    ASSERT_TRUE(waitIdle(*state, 20000));
    EXPECT_EQ(statusesOf(*state), (std::vector<S>{S::done, S::done, S::stopped, S::done, S::done}));
    EXPECT_EQ(server.requestCount(QStringLiteral("/alpha/four")), 2);
    EXPECT_EQ(state->queue().batch()[3].results.size(), 5u + 2u);
    EXPECT_EQ(server.requestCount(QStringLiteral("/delta/three")), 1);
    EXPECT_EQ(server.maxInFlightOnOnePath(), 1);
}

TEST_F(LoopbackTest, EarlyResultsAreShownWhenTheirEntryComesUp) {
    useHostPerSite();
    // ann waits on one slow site; bob's other sites are asked meanwhile.
    server.setFallback([](const Received& r) {
        return answer(404, r.path() == "/echo/ann" ? 700 : r.path() == "/echo/bob" ? 500 : 0);
    });
    auto state = makeLoopbackState();
    state->queue().addHandles(QStringLiteral("ann, bob"));
    bool bobShownEarly = false;
    std::optional<StateChange> bobStart;
    double progressAtStart = -1;
    state->addListener([&](const StateChange& change) {
        const BatchEntry& bob = state->queue().batch()[1];
        if (bob.status == S::queued && !bob.results.empty()) {
            bobShownEarly = true;
        }
        if (change.entryStatus == 1 && bob.status == S::running) {
            bobStart = change;
            progressAtStart = state->queue().scanProgress();
        }
    });
    state->queue().scanQueue();
    ASSERT_TRUE(waitIdle(*state, 20000));

    EXPECT_FALSE(bobShownEarly);
    ASSERT_TRUE(bobStart.has_value());
    // Its four quick sites had answered; its slow site waited for ann's request to end.
    EXPECT_EQ(bobStart->appended, (AppendedResults{1, 0, 4}));
    EXPECT_DOUBLE_EQ(progressAtStart, 0.8);
    EXPECT_EQ(statusesOf(*state), (std::vector<S>{S::done, S::done}));
    for (const BatchEntry& entry : state->queue().batch()) {
        EXPECT_EQ(entry.results.size(), 5u + 2u) << entry.handle.toStdString();
    }
    ASSERT_EQ(state->history().entries().size(), 2u);
    EXPECT_EQ(state->history().entries()[0].handle, QStringLiteral("bob"));
    EXPECT_EQ(state->history().entries()[1].handle, QStringLiteral("ann"));
    EXPECT_EQ(server.requestCount(), 10);
}

TEST_F(LoopbackTest, ALaterEntryWhoseRequestsAreInFlightWhenTheRunEndsKeepsNothing) {
    useHostPerSite();
    // bob's requests go out while ann waits on her slow site, and never get an answer.
    server.setFallback([](const Received& r) {
        if (r.path().endsWith("/bob")) {
            return silent();
        }
        return answer(404, r.path() == "/echo/ann" ? 600 : 0);
    });
    auto state = makeLoopbackState(10s);
    state->queue().addHandles(QStringLiteral("ann, bob"));
    // The run ends on a failure once ann is remembered.
    bool thrown = false;
    state->addListener([&](const StateChange&) {
        if (!thrown && !state->history().entries().empty()) {
            thrown = true;
            throw std::runtime_error("redraw failed");
        }
    });
    std::exception_ptr failure;
    state->queue().scanQueue([&](std::exception_ptr error) { failure = error; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount("/alpha/bob") == 1; }, 5000));
    // Entries stay while the queue runs.
    state->queue().removeEntry(QStringLiteral("bob"));
    EXPECT_EQ(handlesOf(*state), (QStringList{"ann", "bob"}));
    ASSERT_TRUE(waitIdle(*state, 10000));
    ASSERT_TRUE(failure);

    EXPECT_EQ(statusesOf(*state), (std::vector<S>{S::done, S::queued}));
    EXPECT_TRUE(state->queue().batch()[1].results.empty());
    // bob's requests were given up with the run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 5000));
    state->queue().removeEntry(QStringLiteral("bob"));
    EXPECT_EQ(handlesOf(*state), QStringList{"ann"});
    QTest::qWait(200);
    EXPECT_EQ(state->queue().batch()[0].results.size(), 5u + 2u);
    EXPECT_EQ(state->history().entries().size(), 1u);
}

TEST_F(LoopbackTest, TheInjectedTimeoutEndsAStalledSiteAsFailedAndTheEntryDone) {
    server.on(QStringLiteral("/echo/slow"), silent());
    auto state = makeLoopbackState(300ms);
    state->queue().addHandles(QStringLiteral("slow"));
    state->queue().scanQueue();
    ASSERT_TRUE(waitIdle(*state, 10000));
    const BatchEntry& entry = state->queue().batch().front();
    EXPECT_EQ(entry.status, S::done);
    EXPECT_EQ(verdictsOf(entry).at("echo"), Verdict::failed);
    EXPECT_EQ(state->selection().issueCount(), 1);
}

TEST_F(LoopbackTest, HandlesAddedDuringANetworkRunJoinIt) {
    // Slow answers keep the first handle running while more are added.
    server.setFallback([](const Received&) { return answer(404, 100); });
    auto state = makeLoopbackState();
    state->queue().addHandles(QStringLiteral("first"));
    state->queue().scanQueue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() > 0; }, 5000));
    ASSERT_NE(state->queue().runningEntry(), nullptr);
    state->queue().addHandles(QStringLiteral("second; third"));
    ASSERT_TRUE(waitIdle(*state, 20000));
    EXPECT_EQ(statusesOf(*state), (std::vector<S>{S::done, S::done, S::done}));
    EXPECT_EQ(server.requestCount(), 15);
    EXPECT_TRUE(server.requests().back().path().endsWith("/third"));
}

}  // namespace
}  // namespace tarnwick::test
