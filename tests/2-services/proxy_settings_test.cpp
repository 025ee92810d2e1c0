// The window's proxy choice: what the requests use for each choice, and a password that never
// reaches the settings file.
#include "proxy_settings.h"

#include "support/qt_print.h"
#include "support/temp_home.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

class ProxySettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }
    QString confPath() const { return home.path() + "/.config/Brackenfold/Tarnwick.conf"; }
    test::TempHome home;
};

TEST_F(ProxySettingsTest, EachChoiceGivesItsSetting) {
    auto settings = Settings::load();
    EXPECT_EQ(storedProxyChoice(*settings), ProxyChoice::system);
    EXPECT_EQ(proxySettingFrom(*settings, {}).mode, ProxySetting::Mode::system);

    storeProxyChoice(*settings, ProxyChoice::direct);
    EXPECT_EQ(proxySettingFrom(*settings, {}).mode, ProxySetting::Mode::direct);

    storeProxyChoice(*settings, ProxyChoice::tor);
    EXPECT_EQ(proxySettingFrom(*settings, {}).address, "socks5h://127.0.0.1:9050");

    storeProxyChoice(*settings, ProxyChoice::manual);
    storeProxyAddress(*settings, "socks5h://ana@proxy.example:1080");
    EXPECT_EQ(proxySettingFrom(*settings, "p@ss").address,
              "socks5h://ana:p%40ss@proxy.example:1080");
    // A manual choice without a usable address stays a proxy that fails its check, never a
    // silent direct connection.
    storeProxyAddress(*settings, "");
    const ProxySetting broken = proxySettingFrom(*settings, {});
    EXPECT_EQ(broken.mode, ProxySetting::Mode::manual);
    EXPECT_FALSE(checkProxyAddress(broken.address).ok());

    settings->store("proxyMode", QVariant(QStringLiteral("carrier-pigeon")));
    EXPECT_EQ(storedProxyChoice(*settings), ProxyChoice::system);
}

TEST_F(ProxySettingsTest, ThePasswordNeverReachesTheFile) {
    {
        auto settings = Settings::load();
        storeProxyChoice(*settings, ProxyChoice::manual);
        EXPECT_EQ(storeProxyAddress(*settings, "http://ana:s3cr%3At@proxy.example:3128"), "s3cr:t");
        EXPECT_EQ(storedProxyAddress(*settings), "http://ana@proxy.example:3128");
    }
    QFile file(confPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_TRUE(stored.contains("ana@proxy.example:3128")) << stored.constData();
    EXPECT_FALSE(stored.contains("s3cr"));
    // A password written into the file by hand is not used either.
    auto settings = Settings::load();
    settings->store("proxyAddress",
                    QVariant(QStringLiteral("http://ana:typed@proxy.example:3128")));
    EXPECT_EQ(proxySettingFrom(*settings, {}).address, "http://ana@proxy.example:3128");
}

}  // namespace
}  // namespace tarnwick
