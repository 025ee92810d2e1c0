#include "update_controller.h"
#include "app_localizations.h"
#include "dialogs/update_dialog.h"
#include "interface_language.h"
#include "settings.h"
#include "update_feed.h"
#include "updater.h"

#include "support/http_server.h"
#include "support/qt_print.h"
#include "support/temp_home.h"
#include "support/test_proxy.h"
#include "support/texts_in.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using Kind = UpdateCheckResult::Kind;
using test::HttpServer;
using test::Received;
using test::Reply;

TEST(UpdateFeed, ReadsAndCompares) {
    struct Case {
        const char* feed;
        Kind kind;
        const char* version = "";
        const char* link = "";
    };
    const std::vector<Case> cases = {
        {R"({"version":"1.2.0","build":3,"downloadURL":"https://example.org/t-1.2.0.tar.gz"})",
         Kind::updateAvailable, "1.2.0", "https://example.org/t-1.2.0.tar.gz"},
        {R"({"version":"1.1.0","build":2,"downloadURL":"https://example.org/t.tar.gz"})",
         Kind::upToDate, "1.1.0"},
        {R"({"version":"1.0.0","build":1})", Kind::upToDate, "1.0.0"},
        // Compared by build, not by the version text.
        {R"({"version":"0.9","build":7,"downloadURL":"http://example.org/x"})",
         Kind::updateAvailable, "0.9", "http://example.org/x"},
        {R"({"version":"2.0","build":3,"downloadURL":"javascript:void 0"})", Kind::failed},
        {R"({"version":"2.0","build":3,"downloadURL":"file:///etc/passwd"})", Kind::failed},
        {R"({"version":"2.0","build":3,"downloadURL":"https://"})", Kind::failed},
        {R"({"version":"2.0","build":3})", Kind::failed},
        {R"({"version":"2.0","build":"3","downloadURL":"https://example.org/x"})", Kind::failed},
        {R"({"version":"2.0","build":3.5,"downloadURL":"https://example.org/x"})", Kind::failed},
        {R"({"version":"2.0","build":0})", Kind::failed},
        {R"({"version":"","build":3,"downloadURL":"https://example.org/x"})", Kind::failed},
        {R"({"build":3,"downloadURL":"https://example.org/x"})", Kind::failed},
        {R"([1,2])", Kind::failed},
        {"<html>not a feed</html>", Kind::failed},
        {"", Kind::failed},
    };
    for (const Case& c : cases) {
        const UpdateCheckResult result = UpdateFeed::evaluate(c.feed);
        EXPECT_EQ(static_cast<int>(result.kind), static_cast<int>(c.kind)) << c.feed;
        if (c.kind != Kind::failed) {
            EXPECT_EQ(result.version, c.version) << c.feed;
            EXPECT_EQ(result.downloadURL, c.link) << c.feed;
        } else {
            EXPECT_FALSE(result.error.isEmpty()) << c.feed;
        }
    }
}

// The answer windows on screen.
QList<QMessageBox*> visibleBoxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
            boxes << box;
        }
    }
    return boxes;
}

TEST(UpdateDialog, ShowsEachAnswerInTheInterfaceLanguage) {
    const UpdateCheckResult newer{
        Kind::updateAvailable, "1.2.0", 3, "https://example.org/get?a=1&b=<2>", {}};
    const QString link = "https://example.org/get?a=1&amp;b=&lt;2&gt;";
    const UpdateCheckResult current{Kind::upToDate, "1.1.0", 2, {}, {}};
    const UpdateCheckResult failed{Kind::failed, {}, 0, {}, "no <route>"};
    struct Case {
        const char* language;
        UpdateCheckResult result;
        QString title;
        QString text;
        QString ok;
    };
    const Case cases[] = {
        {"en", newer, "A new version of Tarnwick is available",
         "<p>Tarnwick 1.2.0 (build 3) is available; you have 1.1.0.</p>"
         "<p>Download it from <a href=\"" +
             link + "\">" + link + "</a>.</p>",
         "OK"},
        {"zh", newer, "Tarnwick 有新版本可用",
         "<p>Tarnwick 1.2.0（构建 3）已发布；当前版本为 1.1.0。</p>"
         "<p>请从 <a href=\"" +
             link + "\">" + link + "</a> 下载。</p>",
         "确定"},
        {"en", current, "You're up to date",
         "<p>Tarnwick 1.1.0 is the newest version available.</p>", "OK"},
        {"zh", current, "已是最新版本", "<p>Tarnwick 1.1.0 是目前最新的版本。</p>", "确定"},
        {"en", failed, "Update check failed",
         "<p>Tarnwick could not check for updates: no &lt;route&gt;.</p>", "OK"},
        {"zh", failed, "检查更新失败", "<p>Tarnwick 无法检查更新：no &lt;route&gt;。</p>", "确定"},
        // The feed's words are shown as they are, never read as place holders.
        {"en",
         {Kind::updateAvailable, "2.0 %3", 4, "https://example.org/%1", {}},
         "A new version of Tarnwick is available",
         "<p>Tarnwick 2.0 %3 (build 4) is available; you have 1.1.0.</p>"
         "<p>Download it from <a href=\"https://example.org/%1\">https://example.org/%1</a>.</p>",
         "OK"},
    };
    // One window for successive answers, each in the language in force when it comes.
    DialogUpdatePresenter presenter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const test::TextsIn texts(c.language);
        presenter.show(c.result);
        const QList<QMessageBox*> boxes = visibleBoxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0]->windowTitle(), c.title);
        EXPECT_EQ(boxes[0]->text(), c.text);
        ASSERT_NE(boxes[0]->button(QMessageBox::Ok), nullptr);
        EXPECT_EQ(boxes[0]->button(QMessageBox::Ok)->text(), c.ok);
        EXPECT_EQ(boxes[0]->icon(),
                  c.result.kind == Kind::failed ? QMessageBox::Warning : QMessageBox::Information);
    }
}

// Keeps what the controller would show.
struct RecordingPresenter : UpdatePresenter {
    explicit RecordingPresenter(std::vector<UpdateCheckResult>& shown) : shown(shown) {}
    void show(const UpdateCheckResult& result) override { shown.push_back(result); }
    std::vector<UpdateCheckResult>& shown;
};

// A delegate with a fixed answer.
struct FixedDelegate : UpdaterDelegate {
    std::optional<QString> answer;
    std::optional<QString> feedURLString() const override { return answer; }
};

// A feed naming build `build` as version 1.`build`.0.
Reply feedReply(int build) {
    Reply reply;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = QStringLiteral(R"({"version":"1.%1.0","build":%1,"downloadURL":"%2"})")
                     .arg(build)
                     .arg("https://example.org/Tarnwick.tar.gz")
                     .toUtf8();
    return reply;
}

class UpdateControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.listening());
        server.on("/feed.json", feedReply(3));
    }

    std::unique_ptr<UpdateController> make(UpdateController::Clock clock = {}) {
        return std::make_unique<UpdateController>(server.url("/feed.json"), &delegate,
                                                  std::make_unique<RecordingPresenter>(shown),
                                                  defaults(), std::move(clock));
    }
    HostDefaults defaults() const { return HostDefaults(dir.filePath("host.conf")); }
    bool waitShown(std::size_t count) {
        return QTest::qWaitFor([&] { return shown.size() >= count; }, 5000);
    }

    QTemporaryDir dir;
    HttpServer server;
    FixedDelegate delegate;
    std::vector<UpdateCheckResult> shown;
};

TEST_F(UpdateControllerTest, UserCheckShowsEveryAnswer) {
    struct Case {
        const char* name;
        Reply reply;
        Kind kind;
        const char* error = "";
    };
    Reply notFound;
    notFound.status = 404;
    Reply moved;
    moved.status = 302;
    moved.headers = {{"Location", "/elsewhere.json"}};
    Reply garbage;
    garbage.body = "not json";
    Reply broken;
    broken.raw = "HTTP/9 what\r\n\r\n";
    const std::vector<Case> cases = {
        {"newer", feedReply(3), Kind::updateAvailable},
        {"same build", feedReply(2), Kind::upToDate},
        {"missing", notFound, Kind::failed, "the update feed answered with HTTP status 404"},
        // The feed is fetched from the configured address only.
        {"redirected", moved, Kind::failed, "the update feed answered with HTTP status 302"},
        {"not a feed", garbage, Kind::failed, "the update feed is not a JSON object"},
        {"not HTTP", broken, Kind::failed},
    };
    auto controller = make();
    for (const Case& c : cases) {
        server.on("/feed.json", c.reply);
        server.on("/elsewhere.json", feedReply(9));
        shown.clear();
        controller->checkForUpdates();
        ASSERT_TRUE(waitShown(1)) << c.name;
        EXPECT_EQ(static_cast<int>(shown[0].kind), static_cast<int>(c.kind)) << c.name;
        if (*c.error) {
            EXPECT_EQ(shown[0].error, c.error) << c.name;
        }
        EXPECT_FALSE(controller->checking());
    }
    EXPECT_EQ(server.requestCount("/elsewhere.json"), 0);
    EXPECT_EQ(shown[0].error.left(35), "the update feed could not be fetche");

    // What the feed request carries: the address, a plain agent, nothing about the user.
    ASSERT_EQ(server.requestCount("/feed.json"), static_cast<int>(cases.size()));
    const Received first = server.requests().first();
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.target, "/feed.json");
    EXPECT_EQ(first.header("user-agent"), "Tarnwick/1.1.0");
    EXPECT_EQ(first.headerCount("cookie"), 0);
    EXPECT_EQ(first.headerCount("authorization"), 0);
    EXPECT_EQ(first.headerCount("referer"), 0);
}

TEST_F(UpdateControllerTest, TheTestFeedSettingRedirectsTheCheck) {
    server.on("/test-feed.json", feedReply(5));
    delegate.answer = server.url("/test-feed.json");
    auto controller = make();
    controller->checkForUpdates();
    ASSERT_TRUE(waitShown(1));
    EXPECT_EQ(shown[0].version, "1.5.0");
    EXPECT_EQ(server.requestCount("/feed.json"), 0);

    delegate.answer.reset();
    controller->checkForUpdates();
    ASSERT_TRUE(waitShown(2));
    EXPECT_EQ(shown[1].version, "1.3.0");
    EXPECT_EQ(server.requestCount("/test-feed.json"), 1);
}

TEST_F(UpdateControllerTest, AUserCheckDuringAnotherIsAnsweredByIt) {
    Reply slow = feedReply(2);
    slow.headDelayMs = 300;
    server.on("/feed.json", slow);
    auto controller = make();
    controller->checkForUpdates();
    controller->checkForUpdates();
    ASSERT_TRUE(waitShown(1));
    QTest::qWait(400);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(server.requestCount("/feed.json"), 1);
}

TEST_F(UpdateControllerTest, TheCheckGoesThroughTheProxyItIsGiven) {
    test::TestProxy proxy(test::TestProxy::Kind::http);
    proxy.addHost(test::kProxyOnlyHost);
    // A feed on a host only the proxy resolves.
    delegate.answer = QStringLiteral("http://%1:%2/feed.json")
                          .arg(test::kProxyOnlyHost)
                          .arg(QUrl(server.url()).port());
    auto controller = make();
    controller->setProxy(ProxySetting::direct());
    controller->checkForUpdates();
    ASSERT_TRUE(waitShown(1));
    EXPECT_EQ(static_cast<int>(shown[0].kind), static_cast<int>(Kind::failed));

    controller->setProxy(ProxySetting::manual(proxy.address("http")));
    controller->checkForUpdates();
    ASSERT_TRUE(waitShown(2));
    EXPECT_EQ(static_cast<int>(shown[1].kind), static_cast<int>(Kind::updateAvailable))
        << shown[1].error;
    EXPECT_EQ(proxy.targets().size(), 1);

    // A dead proxy fails the check without showing its password.
    controller->setProxy(ProxySetting::manual(
        QStringLiteral("http://ana:s3cret@127.0.0.1:%1").arg(test::closedPort())));
    controller->checkForUpdates();
    ASSERT_TRUE(waitShown(3));
    EXPECT_EQ(static_cast<int>(shown[2].kind), static_cast<int>(Kind::failed));
    EXPECT_FALSE(shown[2].error.contains("s3cret")) << shown[2].error;
    EXPECT_EQ(server.requestCount("/feed.json"), 1);
}

TEST(UpdateSchedule, AtMostOnceADay) {
    const QDateTime now = QDateTime::fromString("2026-03-01T12:00:00Z", Qt::ISODate);
    const qint64 day = UpdateController::automaticIntervalMs;
    EXPECT_EQ(UpdateController::automaticDelayMs(std::nullopt, now), 0);
    EXPECT_EQ(UpdateController::automaticDelayMs(now.addSecs(-3600), now), day - 3600'000);
    EXPECT_EQ(UpdateController::automaticDelayMs(now.addMSecs(-day), now), 0);
    EXPECT_EQ(UpdateController::automaticDelayMs(now.addDays(-30), now), 0);
    // A last check in the future: the clock went back; check now rather than never.
    EXPECT_EQ(UpdateController::automaticDelayMs(now.addDays(3), now), 0);
}

TEST_F(UpdateControllerTest, AutomaticChecksRunWhenDueAndSpeakOnlyOfUpdates) {
    // Nothing happens before the updater is started.
    auto controller = make();
    QTest::qWait(100);
    EXPECT_EQ(server.requestCount(), 0);

    // Never checked: the first check runs at once; an up-to-date answer stays silent.
    server.on("/feed.json", feedReply(2));
    controller->startUpdater();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->checking(); }, 5000));
    EXPECT_TRUE(shown.empty());
    const std::optional<QDateTime> last = defaults().time(HostDefaults::lastCheckKey());
    ASSERT_TRUE(last.has_value());
    EXPECT_LE(last->secsTo(QDateTime::currentDateTimeUtc()), 60);
    // The next one is a day away.
    ASSERT_TRUE(controller->nextAutomaticCheckMs().has_value());
    EXPECT_GT(*controller->nextAutomaticCheckMs(), UpdateController::automaticIntervalMs - 60'000);

    // A later run within the day does not check again.
    auto again = make();
    again->startUpdater();
    QTest::qWait(200);
    EXPECT_EQ(server.requestCount(), 1);
    // Switched off, nothing is planned; switched on again, the same day is still awaited.
    again->setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(again->nextAutomaticCheckMs().has_value());
    again->setAutomaticallyChecksForUpdates(true);
    ASSERT_TRUE(again->nextAutomaticCheckMs().has_value());
    EXPECT_GT(*again->nextAutomaticCheckMs(), UpdateController::automaticIntervalMs - 60'000);

    // A day later (by the controller's clock), with a newer build out, the check speaks up.
    server.on("/feed.json", feedReply(4));
    auto tomorrow = make([] { return QDateTime::currentDateTimeUtc().addDays(1); });
    tomorrow->startUpdater();
    ASSERT_TRUE(waitShown(1));
    EXPECT_EQ(static_cast<int>(shown[0].kind), static_cast<int>(Kind::updateAvailable));
    EXPECT_EQ(server.requestCount(), 2);

    // Started with automatic checks off, a due check does not run.
    defaults().setTime(HostDefaults::lastCheckKey(), QDateTime::currentDateTimeUtc().addDays(-2));
    auto off = make();
    off->setAutomaticallyChecksForUpdates(false);
    off->startUpdater();
    QTest::qWait(200);
    EXPECT_EQ(server.requestCount(), 2);
}

// The call that asks for a check returns at once, before the check has an answer.
TEST_F(UpdateControllerTest, TheCheckCallReturnsBeforeTheCheckEnds) {
    Reply slow = feedReply(3);
    slow.headDelayMs = 500;
    server.on("/feed.json", slow);
    {
        QSettings store(dir.filePath("host.conf"), QSettings::IniFormat);
        store.setValue("UpdatesTestFeedURL", server.url("/feed.json"));
    }
    Updater updater(
        [this](Updater& delegate) {
            return std::make_unique<UpdateController>("https://configured.invalid/", &delegate,
                                                      std::make_unique<RecordingPresenter>(shown),
                                                      defaults());
        },
        defaults());
    // The call returns before the check ends.
    updater.check();
    EXPECT_TRUE(shown.empty());
    ASSERT_TRUE(waitShown(1));
    EXPECT_EQ(static_cast<int>(shown[0].kind), static_cast<int>(Kind::updateAvailable));
}

// As the window library wires it: the host's own updater, its answers forwarded to the dialog
// the library puts in place, which speaks the language the interface root applied.
TEST(UpdateDialog, TheHostsAnswersFollowTheInterfaceLanguage) {
    test::TempHome home;
    HttpServer server;
    ASSERT_TRUE(server.listening());
    server.on("/feed.json", feedReply(2));
    {
        QSettings store(HostDefaults::defaultPath(), QSettings::IniFormat);
        store.setValue(HostDefaults::testFeedKey(), server.url("/feed.json"));
    }
    std::unique_ptr<Settings> settings = Settings::load();
    settings->setLanguage(QStringLiteral("zh"));
    InterfaceLanguage language(*settings, [] { return QStringList{QStringLiteral("en-US")}; });
    DialogUpdatePresenter dialog;
    // The program's updater as shared() makes it, but this test's own, so that it reads this
    // test's settings.
    Updater updater(Updater::standardControllers());
    updater.setPresenter(&dialog);

    const auto checkShows = [&](const QString& title) {
        updater.check();
        return QTest::qWaitFor(
            [&] {
                const QList<QMessageBox*> boxes = visibleBoxes();
                return boxes.size() == 1 && boxes[0]->windowTitle() == title;
            },
            5000);
    };
    EXPECT_TRUE(checkShows("已是最新版本"));
    settings->setLanguage(QStringLiteral("en"));
    EXPECT_TRUE(checkShows("You're up to date"));
    EXPECT_EQ(server.requestCount("/feed.json"), 2);

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

}  // namespace
}  // namespace tarnwick
