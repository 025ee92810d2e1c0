// The sites' self-check in the window: the Sites page of the settings and the detail pane's
// note on a result whose site failed its check.

#include "results_fixture.h"
#include "screenshot.h"

#include "controls/choice_chip.h"
#include "controls/push_button.h"
#include "controls/thin_progress.h"
#include "controls/toggle_switch.h"
#include "screens/detail/detail_pane.h"
#include "screens/rail/batch_rail.h"
#include "screens/settings/settings_dialog.h"
#include "screens/settings/settings_rail_item.h"
#include "screens/settings/settings_sites.h"
#include "site_health_store.h"
#include "support/http_server.h"
#include "verdicts.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPainter>

#include <map>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// Drives the sites' self-check through real widgets, over a loopback server whose paths each
// imitate one kind of site. SetUp scripts the server and builds the matching catalogue. A test may
// then write an earlier check to disk, and it must do so before buildWindow creates the state.
// buildWindow puts a batch rail over that state, and openSites opens the settings from the rail
// and leaves them on the Sites page. Tests change the settings, the language or the running check,
// and read the labels back from the same page or from the detail pane.
class SiteChecksWindow : public WindowStateTest {
protected:
    void SetUp() override {
        WindowStateTest::SetUp();
        ASSERT_TRUE(server.listening());
        // The path's first part decides how a site behaves, so one server plays every site of the
        // catalogue. The check asks each site about a known profile, here "blue", and about a
        // made-up handle, and the pair of answers gives the site's health.
        server.setFallback([this](const Received& r) {
            const QByteArray path = r.path();
            // The request is taken but gets no answer, so a probe of this site stays open until it
            // times out or the check is stopped.
            if (path.startsWith("/slow/")) {
                return Reply{.stall = Reply::Stall::silent};
            }
            // A sound rule: the known profile answers 200 and any other handle 404, which makes
            // the site healthy.
            if (path.startsWith("/sound/")) {
                return Reply{.status = path.endsWith("/blue") ? 200 : 404};
            }
            // "always" answers 200 even for the made-up handle, a false positive. "gone" falls
            // through to 404 even for "blue", a broken rule. "plain" gets 404 as well.
            return Reply{.status = path.startsWith("/always/") ? 200 : 404};
        });
        const QString base = server.url(QStringLiteral("/"));
        // BASE stands for the server's root address with its closing slash, so "BASEsound/{}"
        // becomes a path starting with "/sound/". "plain" names no claimed handle, so there is no
        // known profile to ask it for. The order matters too: keepEarlierCheck takes "plain" by
        // its index.
        catalog = SiteCatalog::decode(QStringLiteral(R"({
  "categories": [{"id": "social", "name": "Social", "nameZh": "社交"}],
  "sites": [
    {"id": "sound", "name": "Soundboard", "category": "social", "url": "BASEsound/{}",
     "errorType": "status_code", "claimed": "blue"},
    {"id": "always", "name": "Always Yes", "category": "social", "url": "BASEalways/{}",
     "errorType": "status_code", "claimed": "blue"},
    {"id": "gone", "name": "Gone Away", "category": "social", "url": "BASEgone/{}",
     "errorType": "status_code", "claimed": "blue"},
    {"id": "slow", "name": "Slowpoke", "category": "social", "url": "BASEslow/{}",
     "errorType": "status_code", "claimed": "blue"},
    {"id": "plain", "name": "Plain", "category": "social", "url": "BASEplain/{}",
     "errorType": "status_code"}
  ]
})")
                                          .replace(QStringLiteral("BASE"), base)
                                          .toUtf8());
    }

    // The pane and the rail hold references to the state, so both widgets go first. The rail and
    // the settings dialog go with the window that owns them.
    void TearDown() override {
        pane.reset();
        window.reset();
        state.reset();
    }

    // Builds a stored check result that is `age` old. The fingerprint comes from the site now in
    // `catalog`, so a test that brings its own catalogue must set it before calling this; an id
    // the catalogue lacks leaves the fingerprint at its default.
    SiteHealthEntry entry(const QString& id, SiteHealth health, std::chrono::hours age,
                          std::optional<Verdict> claimed, std::optional<Verdict> absent,
                          std::optional<int> code = 404) const {
        SiteHealthEntry e;
        e.siteId = id;
        e.health = health;
        e.checkedAt = nowMicros() - age;
        for (const SitePtr& site : catalog.sites) {
            if (site->id() == id) {
                e.fingerprint = ruleFingerprint(*site);
            }
        }
        // A found verdict is stored with status 200, and any other verdict, or none, with `code`.
        // For a false positive both probes therefore read 200; for a broken rule both read 404.
        e.claimed =
            HealthProbe{QStringLiteral("blue"), claimed, std::nullopt,
                        claimed == Verdict::found ? std::optional<int>(200) : code, std::nullopt};
        e.absent =
            HealthProbe{QStringLiteral("qmvtrazkplwe"), absent, std::nullopt,
                        absent == Verdict::found ? std::optional<int>(200) : code, std::nullopt};
        return e;
    }

    // A kept check from before the window started: one site of each kind.
    void keepEarlierCheck(std::chrono::hours goneAge = 1h) {
        // A timeout has no HTTP status, which entry() would fill in, so both probes are replaced
        // here. They differ only in the handle that was asked.
        SiteHealthEntry slow =
            entry(QStringLiteral("slow"), SiteHealth::failed, 2h, std::nullopt, std::nullopt);
        slow.claimed = HealthProbe{QStringLiteral("blue"), Verdict::failed, DetectionRule::timeout,
                                   std::nullopt, QStringLiteral("No answer within 12 s")};
        slow.absent = slow.claimed;
        slow.absent->handle = QStringLiteral("qmvtrazkplwe");
        // Health stays at its default, which the page counts as unchecked. Index 4 is "plain" in
        // the catalogue SetUp builds, so this helper fits that catalogue only.
        SiteHealthEntry plain;
        plain.siteId = QStringLiteral("plain");
        plain.checkedAt = nowMicros() - 2h;
        plain.fingerprint = ruleFingerprint(*catalog.sites[4]);
        const std::vector<SiteHealthEntry> entries = {
            entry(QStringLiteral("sound"), SiteHealth::healthy, 2h, Verdict::found,
                  Verdict::notFound),
            entry(QStringLiteral("always"), SiteHealth::falsePositive, 2h, Verdict::found,
                  Verdict::found),
            entry(QStringLiteral("gone"), SiteHealth::ruleBroken, goneAge, Verdict::notFound,
                  Verdict::notFound),
            slow, plain};
        // Merged into an empty earlier record and written where the state looks for it. An empty
        // optional from the write means that it succeeded.
        ASSERT_EQ(writeSiteHealth(siteHealthPath(settings->directory()),
                                  mergeSiteHealth({}, entries, catalog)),
                  std::nullopt);
    }

    // With `network` the state gets a real scanner, whose requests reach the loopback server;
    // without it the fixture's own state is used, whose scans the test drives by hand. The
    // listener is added once `rail` is set, because it calls through that member on every state
    // change.
    void buildWindow(bool network) {
        state = network ? std::make_unique<AppState>(catalog, *settings, nullptr,
                                                     Scanner(12, std::chrono::seconds(3)))
                        : makeState();
        window = std::make_unique<QWidget>();
        window->resize(1200, 750);
        rail = new BatchRail(*state, window.get());
        state->addListener([this](const StateChange&) { rail->refresh(); });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Returns null when no dialog opened, so callers must check the result before using it. The
    // checks here are EXPECT because ASSERT returns without a value and cannot be used in a
    // function that returns a pointer.
    SettingsSitesPage* openSites() {
        showSettings(rail, *state);
        dialog = window->findChild<SettingsDialog*>();
        EXPECT_NE(dialog, nullptr);
        if (dialog == nullptr) {
            return nullptr;
        }
        // The simulated click needs a dialog that is already on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        click(dialog->railItem(SettingsTab::sites));
        EXPECT_EQ(dialog->tab(), SettingsTab::sites);
        return dialog->sitesPage();
    }

    // Presses the middle of the widget through real mouse events, so a disabled button ignores it
    // just as it would for a user. Tests rely on that to show that a blocked action does nothing.
    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {},
                          QPoint(widget->width() / 2, widget->height() / 2));
    }

    // Needs openSites to have run, since it draws `dialog`. The dialog is a window of its own and
    // is missing from the main window's grab, so its picture is painted over the top left corner.
    void screenshot(const QString& name) {
        QTest::qWait(150);
        // Layout changes still in the queue are applied now, so that the picture shows the final
        // positions.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPixmap picture = window->grab();
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, dialog->grab());
        // The painter has to let go of the picture before it is saved.
        painter.end();
        // As saveScreenshot names them: a real display's pictures do not replace offscreen ones.
        const QString platform = QGuiApplication::platformName();
        // On the offscreen platform a picture is called "settings-sites-en.png"; on xcb the same
        // one becomes "settings-sites-en-xcb.png".
        const QString suffix =
            platform == QLatin1String("offscreen") ? QString() : QLatin1Char('-') + platform;
        QDir().mkpath(screenshotDir());
        picture.save(screenshotDir() + QStringLiteral("/%1%2.png").arg(name, suffix));
    }

    HttpServer server;
    std::unique_ptr<AppState> state;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<DetailPane> pane;
    // Both are owned by the window's object tree, not by the fixture. They stay null until
    // buildWindow and openSites set them, and must not be used after the window is reset.
    BatchRail* rail = nullptr;
    SettingsDialog* dialog = nullptr;
};

// Nothing is scanned or checked here: all that the page shows comes from the file keepEarlierCheck
// wrote.
TEST_F(SiteChecksWindow, TheSitesPageShowsTheKeptCheckInBothLanguages) {
    keepEarlierCheck();
    buildWindow(false);
    SettingsSitesPage* page = openSites();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dialog->pageTitle()->text(), QStringLiteral("Sites"));
    EXPECT_TRUE(page->lastCheckedLabel()->text().startsWith(QStringLiteral("Last checked ")));
    const QString counts = page->countsLabel()->text();
    // The label holds rich text, so the number and its name are joined by the literal entity. Each
    // of the five sites falls into a different kind, hence a 1 everywhere.
    for (const char* part : {"1&nbsp;Healthy", "1&nbsp;Rule broken", "1&nbsp;False positive",
                             "1&nbsp;Check failed", "1&nbsp;Unchecked"}) {
        EXPECT_TRUE(counts.contains(QString::fromUtf8(part))) << part;
    }
    // A kind with no sites is left out instead of being shown with a zero.
    EXPECT_FALSE(counts.contains(QStringLiteral("Blocked")));
    const QString list = page->attentionList()->text();
    // The rule failures first, then the sites whose check got no clear answer.
    const qsizetype gone = list.indexOf(QStringLiteral("Gone Away"));
    const qsizetype always = list.indexOf(QStringLiteral("Always Yes"));
    const qsizetype slow = list.indexOf(QStringLiteral("Slowpoke"));
    EXPECT_TRUE(gone >= 0 && gone < always && always < slow) << list.toStdString();
    // Healthy and unchecked sites need no attention, so neither is listed.
    EXPECT_FALSE(list.contains(QStringLiteral("Soundboard")));
    EXPECT_FALSE(list.contains(QStringLiteral("Plain")));
    // The line joins the probe's handle, verdict and status: "always" was stored as found for the
    // made-up handle, which gives 200. With no status, as for the timeout below, the stored
    // message takes its place in the brackets.
    EXPECT_TRUE(list.contains(QStringLiteral("Made-up handle @qmvtrazkplwe: Found (200)")));
    EXPECT_TRUE(
        list.contains(QStringLiteral("Known profile @blue: No answer (No answer within 12 s)")));
    EXPECT_TRUE(page->checkButton()->isEnabled());
    EXPECT_FALSE(page->stopButton()->isVisible());
    EXPECT_FALSE(page->progressBar()->isVisible());
    screenshot(QStringLiteral("settings-sites-en"));

    // The language changes while the dialog is open, and the widgets fetched earlier must show the
    // new texts without being opened again.
    language("zh");
    EXPECT_EQ(dialog->pageTitle()->text(), QStringLiteral("站点"));
    EXPECT_EQ(dialog->railItem(SettingsTab::sites)->caption(), QStringLiteral("站点"));
    EXPECT_TRUE(page->lastCheckedLabel()->text().startsWith(QStringLiteral("上次检查：")));
    EXPECT_TRUE(page->countsLabel()->text().contains(QStringLiteral("1&nbsp;误报")));
    EXPECT_TRUE(page->attentionList()->text().contains(
        QStringLiteral("虚构用户名 @qmvtrazkplwe：已找到 (200)")));
    EXPECT_EQ(page->checkButton()->text(), QStringLiteral("检查所有站点"));
    screenshot(QStringLiteral("settings-sites-zh"));
}

// A site without regions is always covered; one with regions is covered when at least one of them
// is chosen. The numbers below follow from two sites without regions, two for cn, one shared by ru
// and by, and one for xq.
TEST_F(SiteChecksWindow, TheSitesPageChoosesTheRegionsThatAllSitesCover) {
    catalog = SiteCatalog::decode(QByteArray(R"({
  "categories": [{"id": "social", "name": "Social", "nameZh": "社交"}],
  "sites": [
    {"id": "g1", "name": "G1", "category": "social", "url": "https://g1.example/{}",
     "errorType": "status_code"},
    {"id": "g2", "name": "G2", "category": "social", "url": "https://g2.example/{}",
     "errorType": "status_code"},
    {"id": "cn1", "name": "CN1", "category": "social", "url": "https://cn1.example/{}",
     "errorType": "status_code", "regions": ["cn"]},
    {"id": "cn2", "name": "CN2", "category": "social", "url": "https://cn2.example/{}",
     "errorType": "status_code", "regions": ["cn"]},
    {"id": "ru1", "name": "RU1", "category": "social", "url": "https://ru1.example/{}",
     "errorType": "status_code", "regions": ["ru", "by"]},
    {"id": "xq1", "name": "XQ1", "category": "social", "url": "https://xq1.example/{}",
     "errorType": "status_code", "regions": ["xq"]}
  ]
})"));
    settings->setScanRegions(QStringLiteral("ru"));
    buildWindow(false);
    EXPECT_EQ(state->queue().allSites().size(), 3u);  // g1, g2, ru1
    SettingsSitesPage* page = openSites();
    ASSERT_NE(page, nullptr);
    const std::vector<ToggleSwitch*>& switches = page->regionSwitches();
    ASSERT_EQ(switches.size(), 4u);  // by, cn, ru, xq: sorted by code
    // ru1 is counted under both Belarus and Russia. A code without a known country name, such as
    // xq, is shown in capitals.
    const QStringList names = {"Belarus, 1 site", "China, 2 sites", "Russia, 1 site", "XQ, 1 site"};
    for (std::size_t i = 0; i < switches.size(); ++i) {
        EXPECT_EQ(switches[i]->accessibleName(), names[qsizetype(i)]);
        // Only Russia is on. Belarus stays off although its one site is already covered through
        // Russia: a switch shows the stored choice, not the coverage.
        EXPECT_EQ(switches[i]->value(), i == 2) << i;
    }
    screenshot(QStringLiteral("settings-sites-regions-en"));

    // The codes are stored in sorted order, not in the order they were pressed, so cn comes before
    // ru. The three covered sites grow by cn1 and cn2 to five, and the rail's caption follows at
    // once.
    switches[1]->press();  // China on
    EXPECT_EQ(settings->scanRegions(), QStringLiteral("cn,ru"));
    EXPECT_EQ(state->queue().allSites().size(), 5u);
    EXPECT_EQ(rail->allChoice()->caption(), QStringLiteral("All sites · 5"));
    EXPECT_TRUE(switches[1]->value());
    // Without ru1 four sites remain: g1, g2, cn1 and cn2.
    switches[2]->press();  // Russia off
    EXPECT_EQ(settings->scanRegions(), QStringLiteral("cn"));
    EXPECT_EQ(state->queue().allSites().size(), 4u);
    // Turning the last region off stores the word "none", and only g1 and g2 are left.
    switches[1]->press();
    EXPECT_EQ(settings->scanRegions(), QStringLiteral("none"));
    EXPECT_EQ(state->queue().allSites().size(), 2u);
    // Every region on, as the command line's "all" stores it: one off leaves the others named.
    settings->setScanRegions(QStringLiteral("all"));
    EXPECT_TRUE(switches[3]->value());
    switches[3]->press();
    EXPECT_EQ(settings->scanRegions(), QStringLiteral("by,cn,ru"));

    language("zh");
    EXPECT_EQ(switches[1]->accessibleName(), QStringLiteral("中国，2 个站点"));
    screenshot(QStringLiteral("settings-sites-regions-zh"));
}

// A kept outcome stays on disk when its region is turned off, but the page leaves it out of the
// list, the counts and the time of the last check.
TEST_F(SiteChecksWindow, TheSitesPageListsOnlyTheOutcomesOfTheChosenRegions) {
    QString text = QString::fromUtf8(R"({
  "categories": [{"id": "social", "name": "Social", "nameZh": "社交"}],
  "sites": [
    {"id": "always", "name": "Always Yes", "category": "social", "url": "BASEalways/{}",
     "errorType": "status_code", "claimed": "blue"},
    {"id": "gone", "name": "Gone Away", "category": "social", "url": "BASEgone/{}",
     "errorType": "status_code", "claimed": "blue", "regions": ["cn"]},
    {"id": "slow", "name": "Slowpoke", "category": "social", "url": "BASEslow/{}",
     "errorType": "status_code", "claimed": "blue", "regions": ["ru"]}
  ]
})");
    catalog = SiteCatalog::decode(text.replace("BASE", server.url("/")).toUtf8());
    // Checked while every region was chosen; China's site has not been checked since.
    const std::vector<SiteHealthEntry> kept = {
        entry("always", SiteHealth::falsePositive, 2h, Verdict::found, Verdict::found),
        entry("gone", SiteHealth::ruleBroken, 1h, Verdict::notFound, Verdict::notFound),
        entry("slow", SiteHealth::blocked, 3h, Verdict::blocked, Verdict::blocked, 403)};
    ASSERT_EQ(
        writeSiteHealth(siteHealthPath(settings->directory()), mergeSiteHealth({}, kept, catalog)),
        std::nullopt);
    settings->setScanRegions(QStringLiteral("ru"));
    buildWindow(false);
    SettingsSitesPage* page = openSites();
    ASSERT_NE(page, nullptr);
    struct Case {
        QString regions;
        QStringList listed;
        QStringList counts;
    };
    // "always" has no region and appears in every case; "gone" needs cn and "slow" needs ru.
    const std::vector<Case> cases = {
        {"ru", {"Always Yes", "Slowpoke"}, {"1&nbsp;False positive", "1&nbsp;Blocked"}},
        {"cn,ru",
         {"Gone Away", "Always Yes", "Slowpoke"},
         {"1&nbsp;Rule broken", "1&nbsp;False positive", "1&nbsp;Blocked"}},
        {"none", {"Always Yes"}, {"1&nbsp;False positive"}},
    };
    QStringList lastChecked;
    // The page stays open throughout, so each change of the setting must reach its labels before
    // the next line reads them.
    for (const Case& c : cases) {
        settings->setScanRegions(c.regions);
        const QString list = page->attentionList()->text();
        const QString counts = page->countsLabel()->text();
        for (const QString name : {"Always Yes", "Gone Away", "Slowpoke"}) {
            EXPECT_EQ(list.contains(name), c.listed.contains(name))
                << c.regions.toStdString() << ": " << name.toStdString();
        }
        // Each count carries one bullet, so counting bullets also catches a kind that should not
        // be there, which the loop below would miss.
        EXPECT_EQ(counts.count("&#9679;"), c.counts.size()) << counts.toStdString();
        for (const QString& count : c.counts) {
            EXPECT_TRUE(counts.contains(count))
                << c.regions.toStdString() << ": " << counts.toStdString();
        }
        lastChecked << page->lastCheckedLabel()->text();
    }
    // China's site was checked last: its time counts only while China is chosen.
    EXPECT_EQ(lastChecked[0], lastChecked[2]);
    EXPECT_NE(lastChecked[0], lastChecked[1]);
    // The last case left no region chosen, so ru is put back for the pictures.
    settings->setScanRegions(QStringLiteral("ru"));
    screenshot(QStringLiteral("settings-sites-outside-regions-en"));
    language("zh");
    screenshot(QStringLiteral("settings-sites-outside-regions-zh"));
    language("ru");
    screenshot(QStringLiteral("settings-sites-outside-regions-ru"));
}

// No earlier check is written here, so the page starts with nothing to show.
TEST_F(SiteChecksWindow, NeverCheckedAndWhileAScanRuns) {
    buildWindow(false);
    SettingsSitesPage* page = openSites();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->lastCheckedLabel()->text(),
              QStringLiteral("The sites have not been checked on this computer yet."));
    EXPECT_FALSE(page->attentionList()->isVisible());
    // A scan and a check never run at once.
    state->queue().addHandles(QStringLiteral("blue"));
    ASSERT_NE(startScan(*state), nullptr);
    EXPECT_FALSE(page->checkButton()->isEnabled());
    EXPECT_EQ(page->noteLabel()->text(),
              QStringLiteral("A scan is running. The check can start when it ends."));
    // The button is disabled, so the click must leave the check unstarted.
    click(page->checkButton());
    EXPECT_FALSE(state->siteChecks().checkingSites());
    screenshot(QStringLiteral("settings-sites-never-scanning-en"));
    state->queue().stop();
}

// Runs a real check against the loopback server, so the outcomes come from the scripted answers
// and not from a prepared file.
TEST_F(SiteChecksWindow, CheckAllSitesShowsItsProgressAndStopKeepsWhatWasChecked) {
    buildWindow(true);
    SettingsSitesPage* page = openSites();
    ASSERT_NE(page, nullptr);
    click(page->checkButton());
    ASSERT_TRUE(state->siteChecks().checkingSites());
    EXPECT_FALSE(page->checkButton()->isEnabled());
    EXPECT_TRUE(page->stopButton()->isVisible());
    EXPECT_TRUE(page->progressBar()->isVisible());
    // The rail's scan action waits for the check.
    state->queue().addHandles(QStringLiteral("blue"));
    rail->refresh();
    ASSERT_NE(rail->scanButton(), nullptr);
    click(rail->scanButton());
    EXPECT_FALSE(state->queue().scanning());

    // Everything but the silent site answers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->siteChecks().siteCheckDone() >= 6; }, 20000));
    EXPECT_EQ(state->siteChecks().siteCheckTotal(), 8);
    screenshot(QStringLiteral("settings-sites-checking-en"));
    click(page->stopButton());
    EXPECT_FALSE(state->siteChecks().checkingSites());
    EXPECT_TRUE(page->checkButton()->isEnabled());
    EXPECT_FALSE(page->stopButton()->isVisible());
    // The sites whose two probes had finished keep their outcome after the stop. The silent site
    // was cut off, which is not reported as a failed check.
    const QString list = page->attentionList()->text();
    EXPECT_TRUE(list.contains(QStringLiteral("Always Yes"))) << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral("Gone Away")));
    EXPECT_FALSE(list.contains(QStringLiteral("Slowpoke")));
    EXPECT_TRUE(page->countsLabel()->text().contains(QStringLiteral("1&nbsp;Healthy")));
    // Read straight after the click, so stopping must have written the results by the time it
    // returns.
    EXPECT_EQ(readSiteHealth(siteHealthPath(settings->directory())).size(), 4u);
    screenshot(QStringLiteral("settings-sites-stopped-en"));
}

// Follows one kept check into a scan: it may change a result's verdict, and the pane explains why.
// "always" was checked two hours ago and "gone" forty days ago, one on each side of the 30-day
// limit.
TEST_F(SiteChecksWindow, TheDetailPaneSaysWhenAResultsSiteFailedItsCheck) {
    keepEarlierCheck(24h * 40);  // the broken rule's check is too old to change verdicts
    buildWindow(false);
    pane = std::make_unique<DetailPane>(*state);
    state->addListener([this](const StateChange&) { pane->refresh(); });
    pane->resize(DetailPane::paneWidth, 760);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));

    state->queue().addHandles(QStringLiteral("ravelin"));
    const auto stream = startScan(*state);
    ASSERT_NE(stream, nullptr);
    deliver(*stream, QStringLiteral("sound"), Verdict::found);
    deliver(*stream, QStringLiteral("always"), Verdict::found);
    deliver(*stream, QStringLiteral("gone"), Verdict::notFound);
    ASSERT_TRUE(finish(*state, *stream));
    // Results are looked up by site id from here on, so the test does not depend on their order in
    // the batch.
    std::map<QString, ScanResult> byId;
    for (const ScanResult& result : state->queue().batch().front().results) {
        byId[result.site->id()] = result;
    }
    // The site reported a profile, but its recent check showed that it does so for made-up handles
    // as well, so the result is lowered to unclear. The outdated check of "gone" and the healthy
    // one of "sound" leave their verdicts as delivered.
    EXPECT_EQ(byId[QStringLiteral("always")].verdict, Verdict::unclear);
    EXPECT_EQ(byId[QStringLiteral("always")].rule, DetectionRule::unreliableSite);
    EXPECT_EQ(byId[QStringLiteral("gone")].verdict, Verdict::notFound);
    EXPECT_EQ(byId[QStringLiteral("sound")].verdict, Verdict::found);

    auto* note = pane->findChild<QLabel*>(QStringLiteral("paneSiteCheck"));
    ASSERT_NE(note, nullptr);
    // Takes the date from the stored entry and not from the clock, so the expected text holds even
    // when the test runs past midnight. The site must have a kept entry, since the pointer is used
    // directly.
    const auto dateOf = [&](const QString& id, const QLocale& locale, const QString& pattern) {
        const SiteHealthEntry* e = state->siteChecks().siteHealthOf(*byId[id].site);
        const qint64 ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(e->checkedAt.time_since_epoch())
                .count();
        return locale.toString(QDateTime::fromMSecsSinceEpoch(ms).date(), pattern);
    };
    // Fixed locales keep the expected dates independent of the computer's own settings.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale chinese(QLocale::Chinese, QLocale::China);

    state->selection().selectResult(byId[QStringLiteral("always")]);
    EXPECT_TRUE(note->isVisibleTo(pane.get()));
    EXPECT_EQ(note->text(),
              QStringLiteral("This site's rule failed its self-check on %1: it reported a profile "
                             "for a handle that does not exist.")
                  .arg(dateOf(QStringLiteral("always"), english, QStringLiteral("MMM d, yyyy"))));
    saveScreenshot(*pane, QStringLiteral("detail-pane-site-check-en"));

    // Forty days is over the limit, so the note gains a sentence saying that the check no longer
    // counts. The failure itself is still reported.
    state->selection().selectResult(byId[QStringLiteral("gone")]);
    EXPECT_EQ(note->text(),
              QStringLiteral("This site's rule failed its self-check on %1: it did not find a "
                             "profile that is known to exist. That check is more than 30 days "
                             "old, so it no longer changes results.")
                  .arg(dateOf(QStringLiteral("gone"), english, QStringLiteral("MMM d, yyyy"))));

    // A healthy site has nothing to explain, so the same label is hidden again.
    state->selection().selectResult(byId[QStringLiteral("sound")]);
    EXPECT_FALSE(note->isVisibleTo(pane.get()));

    language("zh");
    state->selection().selectResult(byId[QStringLiteral("always")]);
    EXPECT_EQ(note->text(),
              QStringLiteral(
                  "该站点的规则在 %1 的自检中未通过：它把一个并不存在的用户名报告为存在资料页。")
                  .arg(dateOf(QStringLiteral("always"), chinese, QStringLiteral("yyyy年M月d日"))));
    saveScreenshot(*pane, QStringLiteral("detail-pane-site-check-zh"));
}

}  // namespace
}  // namespace tarnwick::test
