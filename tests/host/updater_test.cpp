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
    }

    QTemporaryDir dir;
    QStringList log;
    int created = 0;
    std::unique_ptr<Updater> updater;
};

TEST_F(UpdaterTest, SetAutomaticBeforeStartThenStartTwice) {
    EXPECT_FALSE(updater->hasController());
    updater->setAutomatic(false);
    EXPECT_EQ(created, 1);
    EXPECT_FALSE(updater->started());
    EXPECT_EQ(log, QStringList({"automatic=false"}));

    updater->start(true);
    EXPECT_TRUE(updater->started());
    EXPECT_EQ(log, QStringList({"automatic=false", "startUpdater", "automatic=true"}));

    // A second start only sets the flag again.
    updater->start(false);
    EXPECT_EQ(
        log, QStringList({"automatic=false", "startUpdater", "automatic=true", "automatic=false"}));
    updater->check();
    EXPECT_EQ(log.last(), "checkForUpdates");
    EXPECT_EQ(log.count("startUpdater"), 1);
    EXPECT_EQ(created, 1);
}

TEST_F(UpdaterTest, SetProxyReachesTheController) {
    updater->setProxy({ProxySetting::Mode::manual, "socks5h://ana:pw@127.0.0.1:9050"});
    updater->setProxy({ProxySetting::Mode::direct, ""});
    EXPECT_EQ(log, QStringList({"proxy=manual socks5h://ana:pw@127.0.0.1:9050", "proxy=direct "}));
    // Passing the proxy on starts nothing.
    EXPECT_FALSE(updater->started());
}

TEST_F(UpdaterTest, CheckWithoutStartStartsFirst) {
    updater->check();
    EXPECT_TRUE(updater->started());
    EXPECT_EQ(log, QStringList({"startUpdater", "checkForUpdates"}));
    updater->check();
    EXPECT_EQ(log, QStringList({"startUpdater", "checkForUpdates", "checkForUpdates"}));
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
