#include "updater.h"
#include "update_controller.h"

#include "support/qt_print.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace tarnwick {
namespace {

// Records what the updater asks of the framework, in order.
struct FakeController : UpdateControllerInterface {
    explicit FakeController(QStringList& log) : log(log) {}
    void startUpdater() override { log << "startUpdater"; }
    void setAutomaticallyChecksForUpdates(bool automatic) override {
        log << (automatic ? "automatic=true" : "automatic=false");
    }
    void checkForUpdates() override { log << "checkForUpdates"; }
    void setProxy(const ProxySetting& proxy) override {
        log << "proxy=" + proxyModeName(proxy.mode) + " " + proxy.address;
    }
    QStringList& log;
};

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        updater = std::make_unique<Updater>(
            [this](Updater&) {
                ++created;
                return std::make_unique<FakeController>(log);
            },
            HostDefaults(dir.filePath("host.conf")));
        updater->attach(messenger);
    }

    // Sends one call over the channel and waits for its reply.
    MethodResult call(const QString& method, const QVariant& args = {}) {
        std::optional<MethodResult> reply;
        messenger.send(Updater::channelName(), {method, args}, [&](MethodResult r) { reply = r; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply.has_value(); }, 2000));
        return reply.value_or(MethodResult::error("timeout", "no reply"));
    }
    static QVariantMap automatic(const QVariant& value) { return {{"automatic", value}}; }

    QTemporaryDir dir;
    MethodMessenger messenger;
    QStringList log;
    int created = 0;
    std::unique_ptr<Updater> updater;
};

TEST_F(UpdaterTest, SetAutomaticBeforeStartThenStartTwice) {
    EXPECT_FALSE(updater->hasController());
    EXPECT_TRUE(call("setAutomatic", automatic(false)).ok());
    EXPECT_EQ(created, 1);
    EXPECT_FALSE(updater->started());
    EXPECT_EQ(log, QStringList({"automatic=false"}));

    EXPECT_TRUE(call("start", automatic(true)).ok());
    EXPECT_TRUE(updater->started());
    EXPECT_EQ(log, QStringList({"automatic=false", "startUpdater", "automatic=true"}));

    // A second start only sets the flag again.
    EXPECT_TRUE(call("start", automatic(false)).ok());
    EXPECT_EQ(
        log, QStringList({"automatic=false", "startUpdater", "automatic=true", "automatic=false"}));
    EXPECT_TRUE(call("check").ok());
    EXPECT_EQ(log.last(), "checkForUpdates");
    EXPECT_EQ(log.count("startUpdater"), 1);
    EXPECT_EQ(created, 1);
}

TEST_F(UpdaterTest, SetProxyReachesTheControllerAndAnUnknownModeIsRefused) {
    EXPECT_TRUE(call("setProxy", QVariantMap{{"mode", "manual"},
                                             {"address", "socks5h://ana:pw@127.0.0.1:9050"}})
                    .ok());
    EXPECT_TRUE(call("setProxy", QVariantMap{{"mode", "direct"}, {"address", ""}}).ok());
    const MethodResult refused = call("setProxy", QVariantMap{{"mode", "tunnel"}});
    EXPECT_EQ(refused.kind, MethodResult::Kind::error);
    EXPECT_EQ(log, QStringList({"proxy=manual socks5h://ana:pw@127.0.0.1:9050", "proxy=direct "}));
    // Passing the proxy on starts nothing.
    EXPECT_FALSE(updater->started());
}

TEST_F(UpdaterTest, CheckWithoutStartStartsFirst) {
    const MethodResult reply = call("check", automatic(false));
    EXPECT_TRUE(reply.ok());
    EXPECT_FALSE(reply.value.isValid());
    EXPECT_TRUE(updater->started());
    // "check" takes no flag, whatever it is sent.
    EXPECT_EQ(log, QStringList({"startUpdater", "checkForUpdates"}));
    EXPECT_TRUE(call("check").ok());
    EXPECT_EQ(log, QStringList({"startUpdater", "checkForUpdates", "checkForUpdates"}));
}

TEST_F(UpdaterTest, MalformedAutomaticArgumentMeansTrue) {
    struct Case {
        const char* name;
        QVariant args;
        bool automatic;
    };
    const std::vector<Case> cases = {
        {"no arguments", QVariant(), true},
        {"true", automatic(true), true},
        {"false", automatic(false), false},
        {"a number", automatic(0), true},
        {"a text", automatic(QStringLiteral("false")), true},
        {"null", automatic(QVariant::fromValue(nullptr)), true},
        {"key missing", QVariantMap{{"auto", false}}, true},
        {"a list, not a map", QVariantList{false}, true},
        {"a bare boolean", QVariant(false), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Updater::automaticArgument(c.args), c.automatic) << c.name;
        log.clear();
        EXPECT_TRUE(call("start", c.args).ok()) << c.name;
        EXPECT_EQ(log.last(), c.automatic ? "automatic=true" : "automatic=false") << c.name;
    }
}

TEST_F(UpdaterTest, OtherMethodsAreNotImplemented) {
    for (const char* method : {"Check", "START", "setautomatic", "", "stop"}) {
        const MethodResult reply = call(method, automatic(false));
        EXPECT_EQ(reply.kind, MethodResult::Kind::notImplemented) << method;
    }
    EXPECT_FALSE(updater->hasController());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(UpdaterTest, AnUpdaterThatIsGoneAnswersSuccess) {
    updater.reset();
    for (const char* method : {"start", "check", "whatever"}) {
        const MethodResult reply = call(method);
        EXPECT_TRUE(reply.ok()) << method;
        EXPECT_FALSE(reply.value.isValid());
    }
    EXPECT_EQ(created, 0);
}

TEST_F(UpdaterTest, FeedAddressFromTheHostSettings) {
    EXPECT_EQ(updater->feedURLString(), std::nullopt);
    {
        QSettings store(dir.filePath("host.conf"), QSettings::IniFormat);
        store.setValue("UpdatesTestFeedURL", "http://127.0.0.1:9/feed.json");
    }
    EXPECT_EQ(updater->feedURLString(), "http://127.0.0.1:9/feed.json");

    // The controller asks its delegate, and falls back to its configured feed.
    UpdateController controller("https://configured.invalid/feed.json", updater.get(), nullptr,
                                HostDefaults(dir.filePath("host.conf")));
    EXPECT_EQ(controller.feedURL(), QUrl("http://127.0.0.1:9/feed.json"));
    {
        QSettings store(dir.filePath("host.conf"), QSettings::IniFormat);
        store.remove("UpdatesTestFeedURL");
    }
    EXPECT_EQ(updater->feedURLString(), std::nullopt);
    EXPECT_EQ(controller.feedURL(), QUrl("https://configured.invalid/feed.json"));
}

}  // namespace
}  // namespace tarnwick
