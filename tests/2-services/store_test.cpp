#include "history.h"
#include "preferences_file.h"
#include "settings.h"

#include "support/qt_print.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <chrono>
#include <functional>
#include <set>

namespace tarnwick {
namespace {

HistoryEntry record(const QString& name) {
    return HistoryEntry{name, TimePoint(std::chrono::seconds(1'700'000'000)), 0,
                        HistoryStatus::done};
}

bool makeFile(const QString& path, const QByteArray& content = {}) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    QString folder() const { return home.path() + "/.config/Brackenfold"; }
    QString confPath() const { return folder() + "/Tarnwick.conf"; }
    QByteArray stored() const {
        QFile file(confPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    test::TempHome home;
};

// Places the program's files cannot be used whatever the account's rights (a file where a
// folder must be, a folder or a device where the file must be): loading still gives working
// settings, which keep their values in memory, and the first failure is kept with its place and
// the system's reason for the window to say.
TEST(Store, UnusableFilesLeaveWorkingSettingsAndSayWhy) {
    struct Case {
        const char* name;
        std::function<void(const QString& home)> arrange;
        QString path;  // below HOME
        QString reason;
    };
    const QString conf = "/.config/Brackenfold/Tarnwick.conf";
    const std::vector<Case> cases = {
        {"XDG_CONFIG_HOME names a file",
         [](const QString& home) {
             ASSERT_TRUE(makeFile(home + "/config-file"));
             qputenv("XDG_CONFIG_HOME", (home + "/config-file").toUtf8());
         },
         "/config-file/Brackenfold/Tarnwick.conf", "Not a directory"},
        {"the settings file is a folder",
         [&conf](const QString& home) { ASSERT_TRUE(QDir().mkpath(home + conf)); }, conf,
         "Is a directory"},
        // A device of its own rather than the system's null device, so that a fault here
        // cannot replace a node the machine needs; a pipe where no device can be made.
        {"the settings file is a link to a device or a pipe",
         [&conf](const QString& home) {
             ASSERT_TRUE(QDir().mkpath(QFileInfo(home + conf).path()));
             const QByteArray node = QFile::encodeName(home + "/node");
             if (::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                 ASSERT_EQ(::mkfifo(node.constData(), 0666), 0);
             }
             ASSERT_TRUE(QFile::link(home + "/node", home + conf));
         },
         conf, "not a regular file"},
        {"XDG_DATA_HOME names a file",
         [](const QString& home) {
             ASSERT_TRUE(makeFile(home + "/data-file"));
             qputenv("XDG_DATA_HOME", (home + "/data-file").toUtf8());
         },
         "/data-file/Brackenfold/Tarnwick", "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempHome home;
        c.arrange(home.path());
        std::unique_ptr<Settings> settings = Settings::load();
        ASSERT_TRUE(settings->problem().has_value());
        EXPECT_EQ(settings->problem()->path, home.path() + c.path);
        EXPECT_TRUE(settings->problem()->reason.contains(c.reason)) << settings->problem()->reason;
        EXPECT_EQ(settings->language(), "system");

        int told = 0;
        settings->addListener([&told] { ++told; });
        settings->setLanguage("zh");
        settings->replaceHandleHistory({record("alice")});
        EXPECT_EQ(told, 2);
        EXPECT_EQ(settings->language(), "zh");
        EXPECT_EQ(settings->handleHistory().size(), 1u);
        // The first failure is the one kept.
        EXPECT_EQ(settings->problem()->path, home.path() + c.path);
        // What stood behind the link is still there as it was.
        struct stat info {};
        if (::lstat(QFile::encodeName(home.path() + "/node").constData(), &info) == 0) {
            EXPECT_TRUE(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode));
            EXPECT_TRUE(QFileInfo(home.path() + conf).isSymLink());
        }
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
    }
}

// A link to a regular file is followed: the file it leads to gets the values and the link stays.
TEST_F(StoreTest, ALinkToARegularFileIsWrittenThrough) {
    const QString real = home.path() + "/elsewhere/real.conf";
    ASSERT_TRUE(makeFile(real, "[General]\nhost.key=kept\n"));
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_TRUE(QFile::link(real, confPath()));
    {
        std::unique_ptr<Settings> settings = Settings::load();
        settings->setLanguage("zh");
        EXPECT_FALSE(settings->problem().has_value());
    }
    EXPECT_TRUE(QFileInfo(confPath()).isSymLink());
    QFile file(real);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("tarnwick.language=zh")) << text.toStdString();
    EXPECT_TRUE(text.contains("host.key=kept")) << text.toStdString();
    EXPECT_EQ(Settings::load()->language(), "zh");
}

// A lock file without content is what a process killed while taking the lock leaves: it does
// not hold anyone up. An empty one that a live process is still taking (it holds the advisory
// lock on it) is respected: the write gives up after a bounded wait, says so and leaves the
// file alone.
TEST_F(StoreTest, AnEmptyLockIsStaleAtOnce) {
    const QString lockPath = confPath() + ".lock";
    ASSERT_TRUE(makeFile(lockPath));
    std::unique_ptr<Settings> settings = Settings::load();
    settings->setLanguage("zh");
    EXPECT_FALSE(settings->problem().has_value())
        << settings->problem()->path << ": " << settings->problem()->reason;
    EXPECT_TRUE(stored().contains("tarnwick.language=zh"));
    EXPECT_FALSE(QFileInfo::exists(lockPath));

    ASSERT_TRUE(makeFile(lockPath));
    const int held = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    settings->setLanguage("en");
    ::close(held);
    ASSERT_TRUE(settings->problem().has_value());
    EXPECT_EQ(settings->problem()->reason, "another process holds its lock");
    EXPECT_EQ(settings->language(), "en");
    EXPECT_TRUE(stored().contains("tarnwick.language=zh"));
}

TEST_F(StoreTest, AChangeAppliesToTheFileAsItIsNow) {
    std::unique_ptr<Settings> first = Settings::load();
    std::unique_ptr<Settings> second = Settings::load();
    // Two windows change different keys and the history: nothing of either is lost, and the
    // last change of one key wins.
    first->setLanguage("zh");
    second->setAcceptedUse(true);
    first->replaceHandleHistory({record("alice")});
    second->changeHandleHistory(
        [](std::vector<HistoryEntry>& history) { history.insert(history.begin(), record("bob")); });
    second->setLanguage("en");

    std::unique_ptr<Settings> next = Settings::load();
    EXPECT_EQ(next->language(), "en");
    EXPECT_TRUE(next->acceptedUse());
    ASSERT_EQ(next->handleHistory().size(), 2u);
    EXPECT_EQ(next->handleHistory()[0].handle, "bob");

    // The first window follows once it looks again, and tells its listeners once.
    int told = 0;
    first->addListener([&told] { ++told; });
    EXPECT_EQ(first->language(), "zh");
    EXPECT_TRUE(first->refresh());
    EXPECT_FALSE(first->refresh());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(first->language(), "en");
    EXPECT_EQ(first->handleHistory(), next->handleHistory());
    // No temporary file stays behind.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Tarnwick.conf"});
}

// Two real processes write the same preferences at the same time, each change in its own
// write: every record and the last value of every key survive.
TEST_F(StoreTest, TwoProcessesWritingAtOnceLoseNothing) {
    const auto run = [this](const QList<QStringList>& jobs) {
        const QString go = home.filePath(QStringLiteral("go"));
        QFile::remove(go);
        std::vector<std::unique_ptr<QProcess>> writers;
        for (const QStringList& job : jobs) {
            auto& writer = writers.emplace_back(std::make_unique<QProcess>());
            writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer->start(QStringLiteral(TARNWICK_STORE_WRITER_PATH), QStringList{go} + job);
            EXPECT_TRUE(writer->waitForStarted(10000));
        }
        EXPECT_TRUE(makeFile(go));
        for (auto& writer : writers) {
            EXPECT_TRUE(writer->waitForFinished(120000));
            EXPECT_EQ(writer->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(writer->exitCode(), 0);
        }
    };
    const int count = 20;
    run({{"remember", "a", QString::number(count)}, {"remember", "b", QString::number(count)}});
    std::set<QString> names;
    for (const HistoryEntry& entry : Settings::load()->handleHistory()) {
        names.insert(entry.handle);
    }
    std::set<QString> expected;
    for (int i = 0; i < count; ++i) {
        expected.insert("a" + QString::number(i));
        expected.insert("b" + QString::number(i));
    }
    EXPECT_EQ(names, expected);

    run({{"set", "language", "lang", QString::number(count)},
         {"set", "privacyPolicyUrl", "url", QString::number(count)}});
    std::unique_ptr<Settings> settings = Settings::load();
    EXPECT_EQ(settings->language(), "lang" + QString::number(count - 1));
    EXPECT_EQ(settings->privacyPolicyUrl(), "url" + QString::number(count - 1));
    EXPECT_EQ(settings->handleHistory().size(), std::size_t(2 * count));

    // A clear in another process stays: this one's older list does not bring it back.
    run({{"clear"}});
    settings->changeHandleHistory(
        [](std::vector<HistoryEntry>& history) { history.insert(history.begin(), record("c")); });
    ASSERT_EQ(settings->handleHistory().size(), 1u);
    EXPECT_EQ(Settings::load()->handleHistory().size(), 1u);
}

}  // namespace
}  // namespace tarnwick
