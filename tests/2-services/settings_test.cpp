#include "settings.h"

#include "support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// A fresh HOME for each test; the settings store and the support folder live below it.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }
    void TearDown() override { qunsetenv("TARNWICK_PROFILE"); }

    QString confPath() const { return home.path() + "/.config/Brackenfold/Tarnwick.conf"; }

    test::TempHome home;
};

TEST_F(SettingsTest, ProfileNames) {
    struct Case {
        const char* value;
        std::optional<QString> profile;
    };
    const QString forty(40, 'a');
    const QString fortyOne(41, 'a');
    const std::vector<Case> cases = {
        {"", std::nullopt},
        {"work", QStringLiteral("work")},
        {"Work_2-b", QStringLiteral("Work_2-b")},
        {"has.dot", std::nullopt},
        {"has space", std::nullopt},
        {"ünï", std::nullopt},
    };
    EXPECT_EQ(Settings::profile(), std::nullopt);
    for (const Case& c : cases) {
        qputenv("TARNWICK_PROFILE", c.value);
        EXPECT_EQ(Settings::profile(), c.profile) << c.value;
    }
    qputenv("TARNWICK_PROFILE", forty.toUtf8());
    EXPECT_EQ(Settings::profile(), forty);
    qputenv("TARNWICK_PROFILE", fortyOne.toUtf8());
    EXPECT_EQ(Settings::profile(), std::nullopt);
}

TEST_F(SettingsTest, SupportFolderWithAndWithoutProfile) {
    const QString base = home.path() + "/.local/share/Brackenfold/Tarnwick";
    EXPECT_EQ(Settings::defaultSupportDir(), base);
    auto plain = Settings::load();
    EXPECT_EQ(plain->directory(), base);
    EXPECT_TRUE(QFileInfo(base).isDir());

    const QString name(40, 'p');
    qputenv("TARNWICK_PROFILE", name.toUtf8());
    auto profiled = Settings::load();
    EXPECT_EQ(profiled->directory(), base + "/profiles/" + name);
    EXPECT_TRUE(QFileInfo(profiled->directory()).isDir());

    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    EXPECT_EQ(Settings::defaultSupportDir(), home.path() + "/data/Brackenfold/Tarnwick");
}

// An unset or empty HOME names no folder: the account's home from the user database takes its
// place, never the folder the program was started in nor the filesystem root.
TEST_F(SettingsTest, WithoutHomeTheAccountsHomeIsUsed) {
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    const QString accountHome = QFile::decodeName(account->pw_dir);
    for (const char* value : std::initializer_list<const char*>{"", nullptr}) {
        SCOPED_TRACE(value ? "empty" : "unset");
        if (value) {
            qputenv("HOME", value);
        } else {
            qunsetenv("HOME");
        }
        EXPECT_EQ(Settings::homeDir(), accountHome);
        EXPECT_EQ(Settings::defaultSupportDir(),
                  accountHome + "/.local/share/Brackenfold/Tarnwick");
        EXPECT_EQ(Settings::preferencesPath(), accountHome + "/.config/Brackenfold/Tarnwick.conf");
    }
    qputenv("HOME", home.path().toUtf8());
}

TEST_F(SettingsTest, FreshStoreDefaultsAndNotification) {
    auto settings = Settings::load();
    EXPECT_EQ(settings->language(), "system");
    EXPECT_TRUE(settings->updatesAutomatic());
    EXPECT_FALSE(settings->acceptedUse());

    std::vector<QString> seen;
    settings->addListener([&] { seen.push_back("first:" + settings->language()); });
    const int second = settings->addListener([&] { seen.push_back("second"); });
    settings->setLanguage("zh");
    // Told synchronously, in order, and the listener reads the new value.
    EXPECT_EQ(seen, (std::vector<QString>{"first:zh", "second"}));

    settings->removeListener(second);
    settings->setAcceptedUse(true);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(settings->acceptedUse());

    settings->store("language", std::nullopt);
    EXPECT_EQ(settings->language(), "system");
    EXPECT_EQ(seen.size(), 4u);

    // A value of the right type that the program never writes is returned unchanged.
    settings->setLanguage("fr");
    EXPECT_EQ(settings->language(), "fr");
}

// A listener removed by an earlier one in the same round is not called later in that round;
// one added during the round waits for the next.
TEST_F(SettingsTest, ListenersChangedDuringARound) {
    auto settings = Settings::load();
    std::vector<QString> seen;
    int second = 0;
    int added = 0;
    settings->addListener([&] {
        seen.push_back("first");
        settings->removeListener(second);
        if (!added) {
            added = settings->addListener([&] { seen.push_back("added"); });
        }
    });
    second = settings->addListener([&] { seen.push_back("second"); });
    settings->addListener([&] { seen.push_back("third"); });

    settings->setLanguage("en");
    EXPECT_EQ(seen, (std::vector<QString>{"first", "third"}));
    seen.clear();
    settings->setLanguage("zh");
    EXPECT_EQ(seen, (std::vector<QString>{"first", "third", "added"}));
}

TEST_F(SettingsTest, ValuesSurviveAndProfilesAreSeparate) {
    {
        auto settings = Settings::load();
        settings->setLanguage("en");
        settings->setUpdatesAutomatic(false);
    }
    qputenv("TARNWICK_PROFILE", "work");
    {
        auto work = Settings::load();
        EXPECT_EQ(work->language(), "system");
        EXPECT_TRUE(work->updatesAutomatic());
        work->setLanguage("zh");
        work->setAcceptedUse(true);
    }
    qunsetenv("TARNWICK_PROFILE");
    auto settings = Settings::load();
    EXPECT_EQ(settings->language(), "en");
    EXPECT_FALSE(settings->updatesAutomatic());
    EXPECT_FALSE(settings->acceptedUse());
}

TEST_F(SettingsTest, DamagedFileIsReadAndNotRewritten) {
    QDir().mkpath(QFileInfo(confPath()).path());
    const QByteArray damaged =
        "[General]\n"
        "tarnwick.language=zh\n"
        "\x01\x02 this line is garbage ===\n"
        "[unterminated\n"
        "tarnwick.acceptedUse=true\n";
    {
        QFile file(confPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    {
        auto settings = Settings::load();
        EXPECT_EQ(settings->language(), "zh");
        EXPECT_TRUE(settings->updatesAutomatic());
    }
    QFile file(confPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
}

TEST_F(SettingsTest, WritesReachTheDiskWithoutTemporaryLeftovers) {
    {
        auto settings = Settings::load();
        settings->setLanguage("zh");
    }
    const QStringList files = QDir(QFileInfo(confPath()).path()).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList{"Tarnwick.conf"});
    QFile file(confPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("tarnwick.language=zh"));
}

}  // namespace
}  // namespace tarnwick
