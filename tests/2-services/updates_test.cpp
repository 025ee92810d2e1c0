#include "updates.h"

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
void captureHandler(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (captured && context.category && QByteArray(context.category) == "tarnwick") {
        captured->append(message);
    }
}

enum class HostEnd { answers, errs, notImplemented, missing, throws, silent };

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

    // A host end on the updates channel that behaves as told and records what it got.
    void host(HostEnd behaviour) {
        if (behaviour == HostEnd::missing) {
            messenger.setHandler(Updates::channelName(), {});
            return;
        }
        messenger.setHandler(Updates::channelName(),
                             [this, behaviour](const MethodCall& c, MethodResponder respond) {
                                 calls.push_back(c);
                                 switch (behaviour) {
                                     case HostEnd::answers:
                                         respond.success();
                                         break;
                                     case HostEnd::errs:
                                         respond.error("denied", "no updates here");
                                         break;
                                     case HostEnd::notImplemented:
                                         respond.notImplemented();
                                         break;
                                     case HostEnd::throws:
                                         throw std::runtime_error("host fell over");
                                     default:
                                         break;  // silent: never answers
                                 }
                             });
    }

    void startAndWait(Updates& updates) {
        bool done = false;
        updates.start([&] { done = true; });
        EXPECT_FALSE(done);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 2000));
    }

    test::TempHome home;
    std::unique_ptr<Settings> settings;
    MethodMessenger messenger;
    std::vector<MethodCall> calls;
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
        {HostEnd::errs, UpdateOutcome::failed, {}},
        {HostEnd::notImplemented, UpdateOutcome::unavailable, {}},
        {HostEnd::missing, UpdateOutcome::unavailable, {}},
        {HostEnd::throws, UpdateOutcome::failed,
         "Updates: check failed: the handler of method check on channel tarnwick/updates "
         "failed: host fell over"},
        {HostEnd::silent, UpdateOutcome::failed,
         "Updates: check failed: the handler of method check on channel tarnwick/updates gave "
         "no answer"},
    };
    Updates updates(*settings, &messenger);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.host));
        host(c.host);
        calls.clear();
        log.clear();
        std::optional<UpdateOutcome> outcome;
        updates.checkNow([&](UpdateOutcome o) { outcome = o; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 2000));
        EXPECT_EQ(updateOutcomeName(*outcome), updateOutcomeName(c.outcome));
        EXPECT_EQ(log, c.log.isEmpty() ? QStringList() : QStringList{c.log});
        if (c.host != HostEnd::missing) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].method, "check");
            EXPECT_FALSE(calls[0].arguments.isValid());
        }
    }
}

TEST_F(UpdatesTest, StartSendsTheStoredChoiceAndSwallowsFailures) {
    Updates updates(*settings, &messenger);
    host(HostEnd::answers);
    startAndWait(updates);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "start");
    // Never stored: automatic.
    EXPECT_EQ(calls[0].arguments.toMap(), QVariantMap({{"automatic", true}}));
    EXPECT_TRUE(log.isEmpty());

    struct Case {
        HostEnd host;
        QString log;
    };
    const std::vector<Case> cases = {
        {HostEnd::errs, "Updates: start failed: error denied: no updates here"},
        {HostEnd::notImplemented,
         "Updates: start failed: method start on channel tarnwick/updates is not implemented"},
        {HostEnd::missing,
         "Updates: start failed: no handler for method start on channel tarnwick/updates"},
    };
    for (const Case& c : cases) {
        host(c.host);
        log.clear();
        startAndWait(updates);
        EXPECT_EQ(log, QStringList{c.log});
    }

    // No host at all behaves as a missing handler.
    Updates orphan(*settings, nullptr);
    log.clear();
    startAndWait(orphan);
    EXPECT_EQ(log, QStringList{"Updates: start failed: no handler for method start on channel "
                               "tarnwick/updates"});
}

TEST_F(UpdatesTest, SetAutomaticStoresEvenWhenTheHostIsMissing) {
    Updates updates(*settings, &messenger);
    host(HostEnd::missing);
    int notified = 0;
    settings->addListener([&] { ++notified; });
    bool done = false;
    updates.setAutomatic(false, [&] { done = true; });
    // Stored at once, before any reply.
    EXPECT_FALSE(settings->updatesAutomatic());
    EXPECT_EQ(notified, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 2000));
    EXPECT_EQ(log, QStringList{"Updates: setAutomatic failed: no handler for method "
                               "setAutomatic on channel tarnwick/updates"});
    EXPECT_FALSE(Settings::load()->updatesAutomatic());

    // The next start, in a later run, sends the stored false.
    host(HostEnd::answers);
    const auto reloaded = Settings::load();
    Updates later(*reloaded, &messenger);
    startAndWait(later);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments.toMap(), QVariantMap({{"automatic", false}}));

    // Two quick switches reach the host in order.
    calls.clear();
    updates.setAutomatic(true);
    updates.setAutomatic(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == 2; }, 2000));
    EXPECT_EQ(calls[0].method, "setAutomatic");
    EXPECT_EQ(calls[0].arguments.toMap(), QVariantMap({{"automatic", true}}));
    EXPECT_EQ(calls[1].arguments.toMap(), QVariantMap({{"automatic", false}}));
}

}  // namespace
}  // namespace tarnwick
