/*
 * Drives Updates against a scripted host updater and checks which requests reached the host, what
 * was logged and when the callback ran. The fixture loads Settings from a temporary home and swaps
 * in a Qt message handler, so a test can compare the log as a plain list. An Updates object
 * borrows the fixture's settings and a host pointer that may be null. Callbacks come from the
 * event loop, so a test spins it with QTest::qWaitFor before reading an outcome.
 */
#include "updates.h"

#include "update_host.h"

#include "settings.h"

#include "support/qt_print.h"

#include <QTemporaryDir>
#include <QTest>

#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tarnwick {
namespace {

// Collects the debug log while a test runs.
QStringList* captured = nullptr;
// Qt takes a plain function pointer as handler, which cannot carry the fixture, so the log is
// reached through the global pointer.
void captureHandler(QtMsgType, const QMessageLogContext& context, const QString& message) {
    // Messages of other categories are dropped, so that Qt's own output cannot upset the tests
    // that compare the whole log with an exact list.
    if (captured && context.category && QByteArray(context.category) == "tarnwick") {
        captured->append(message);
    }
}

// The value missing stands for a null host pointer, so FakeHost itself only has to answer or
// throw.
enum class HostEnd { answers, throws, missing };

// The host's updater as the test tells it to behave; records the requests it got.
struct FakeHost : UpdateHost {
    void start(bool automatic) override { take(QStringLiteral("start"), automatic); }
    void setAutomatic(bool automatic) override { take(QStringLiteral("setAutomatic"), automatic); }
    void setProxy(const ProxySetting& proxy) override {
        // Call has no field for a proxy mode, so the mode's name becomes part of the method text.
        take(QStringLiteral("setProxy ") + proxyModeName(proxy.mode), std::nullopt);
    }
    void check() override { take(QStringLiteral("check"), std::nullopt); }

    void take(const QString& method, std::optional<bool> automatic) {
        // Recorded before the throw, so a request that fails still counts as one that reached the
        // host.
        calls.push_back({method, automatic});
        if (throws) {
            throw std::runtime_error("host fell over");
        }
    }

    struct Call {
        QString method;
        // Empty for requests that carry no flag, which keeps them apart from a request that sent
        // false.
        std::optional<bool> automatic;
    };
    std::vector<Call> calls;
    bool throws = false;
};

class UpdatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        settings = Settings::load();
        captured = &log;
        previous = qInstallMessageHandler(captureHandler);
    }
    void TearDown() override {
        qInstallMessageHandler(previous);
        captured = nullptr;
    }

    // The host's updater for the behaviour: none when missing.
    UpdateHost* host(HostEnd behaviour) {
        // The one fake serves the whole test, so a later call also changes how the host of an
        // earlier Updates behaves.
        fake.throws = behaviour == HostEnd::throws;
        return behaviour == HostEnd::missing ? nullptr : &fake;
    }

    void startAndWait(Updates& updates) {
        bool done = false;
        updates.start([&] { done = true; });
        // Fails if the callback runs inside start itself instead of from the loop.
        EXPECT_FALSE(done);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 2000));
    }

    test::TempHome home;
    std::unique_ptr<Settings> settings;
    FakeHost fake;
    // Refers to the vector inside fake, so fake has to be declared first.
    std::vector<FakeHost::Call>& calls = fake.calls;
    QStringList log;
    QtMessageHandler previous = nullptr;
};

TEST_F(UpdatesTest, CheckNowOutcomesForEachHostEnd) {
    struct Case {
        HostEnd host;
        UpdateOutcome outcome;
        QString log;  // empty: nothing logged
    };
    const std::vector<Case> cases = {
        {HostEnd::answers, UpdateOutcome::started, {}},
        {HostEnd::missing, UpdateOutcome::unavailable, {}},
        {HostEnd::throws, UpdateOutcome::failed, "Updates: check failed: host fell over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.host));
        Updates updates(*settings, host(c.host));
        // The cases share one fake and one log. Clearing after construction leaves just what
        // checkNow causes.
        calls.clear();
        log.clear();
        std::optional<UpdateOutcome> outcome;
        updates.checkNow([&](UpdateOutcome o) { outcome = o; });
        // Answered from the loop, never inside the call.
        EXPECT_FALSE(outcome.has_value());
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 2000));
        EXPECT_EQ(updateOutcomeName(*outcome), updateOutcomeName(c.outcome));
        EXPECT_EQ(log, c.log.isEmpty() ? QStringList() : QStringList{c.log});
        if (c.host != HostEnd::missing) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].method, "check");
        }
    }
}

TEST_F(UpdatesTest, StartSendsTheStoredChoiceAndSwallowsFailures) {
    Updates updates(*settings, host(HostEnd::answers));
    startAndWait(updates);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "start");
    // Never stored: automatic.
    EXPECT_EQ(calls[0].automatic, true);
    EXPECT_TRUE(log.isEmpty());

    Updates failing(*settings, host(HostEnd::throws));
    startAndWait(failing);
    EXPECT_EQ(log, QStringList{"Updates: start failed: host fell over"});

    // No host at all: nothing to start.
    Updates orphan(*settings, host(HostEnd::missing));
    // The line logged by the throwing host is still there and would break the comparison below.
    log.clear();
    startAndWait(orphan);
    EXPECT_EQ(log, QStringList{"Updates: start failed: the host has no updater"});
}

TEST_F(UpdatesTest, SetAutomaticStoresEvenWhenTheHostIsMissing) {
    Updates updates(*settings, host(HostEnd::missing));
    int notified = 0;
    settings->addListener([&] { ++notified; });
    bool done = false;
    updates.setAutomatic(false, [&] { done = true; });
    // Stored at once, before any reply.
    EXPECT_FALSE(settings->updatesAutomatic());
    EXPECT_EQ(notified, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 2000));
    EXPECT_EQ(log, QStringList{"Updates: setAutomatic failed: the host has no updater"});
    // A fresh load reads the stored file, so this shows the choice was written and not just held
    // in memory.
    EXPECT_FALSE(Settings::load()->updatesAutomatic());

    // The next start, in a later run, sends the stored false.
    const auto reloaded = Settings::load();
    Updates later(*reloaded, host(HostEnd::answers));
    startAndWait(later);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].automatic, false);

    // Two quick switches reach the host in order.
    calls.clear();
    // Both requests are checked without spinning the loop: they must reach the host inside the
    // calls, and only then is their order certain.
    later.setAutomatic(true);
    later.setAutomatic(false);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "setAutomatic");
    EXPECT_EQ(calls[0].automatic, true);
    EXPECT_EQ(calls[1].automatic, false);
}

TEST_F(UpdatesTest, AnswersDieWithTheUpdates) {
    // Declared outside the block so that a late callback would still have a live variable to set.
    bool answered = false;
    {
        Updates updates(*settings, host(HostEnd::answers));
        updates.checkNow([&](UpdateOutcome) { answered = true; });
    }
    // Gives the loop time to deliver an answer that was still queued when updates was destroyed.
    QTest::qWait(20);
    EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace tarnwick
