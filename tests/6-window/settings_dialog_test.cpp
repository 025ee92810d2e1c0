/*
 * Drives the settings dialog as a person would, with clicks and keys on real widgets, and checks
 * what it shows, stores and hands on. A test calls build() for the window, rail and state, then
 * open() for the dialog, and then compares widgets, the stored settings, the calls FakeHost
 * recorded and the addresses collected in opened. The language lives in the shared settings
 * object, so one change there has to reach both the open dialog and the rail behind it. Pictures
 * are taken on the way, and those named "-zh" also run the Russian check of saveScreenshot.
 */
#include "rail_fixture.h"

#include "controls/push_button.h"
#include "controls/toggle_switch.h"
#include "screens/settings/choice_row.h"
#include "screens/settings/settings_about.h"
#include "screens/settings/settings_dialog.h"
#include "screens/settings/settings_general.h"
#include "screens/settings/settings_rail_item.h"
#include "screenshot.h"
#include "update_host.h"
#include "updates.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace tarnwick::test {
namespace {

// Three sites (one core) and four platforms left out: with and without a place for the handle,
// with reasons in both languages, in English only, and none.
SiteCatalog aboutCatalog() {
    // This catalogue uses the single "upstream" object, for which the About page names the list
    // inside its sentence; the test with an "upstreams" array gets a different sentence and a list
    // of links. The raw string ends at the first closing parenthesis followed by a quote, so no
    // text inside may contain that pair.
    return SiteCatalog::decode(QByteArray(R"({
  "generated": "2025-03-01",
  "upstream": {"name": "Sherlock", "url": "https://github.com/sherlock-project/sherlock",
               "license": "MIT"},
  "categories": [{"id": "social", "name": "Social", "nameZh": "社交"}],
  "sites": [
    {"id": "a", "name": "A", "category": "social", "core": true,
     "url": "http://127.0.0.1:9/a/{}", "errorType": "status_code"},
    {"id": "b", "name": "B", "category": "social", "url": "http://127.0.0.1:9/b/{}",
     "errorType": "status_code"},
    {"id": "c", "name": "C", "category": "social", "url": "http://127.0.0.1:9/c/{}",
     "errorType": "status_code"}
  ],
  "excluded": [
    {"name": "Facebook", "url": "https://www.facebook.com/{}",
     "reason": {"en": "Profiles need a sign-in.", "zh": "需要登录才能查看资料。"}},
    {"name": "Signal", "reason": {"en": "No public profile pages."}},
    {"name": "Threads", "url": "https://www.threads.net/",
     "reason": {"en": "Blocks automated checks."}},
    {"name": "Plain"}
  ]
})"));
}

// Records what the host's updater was asked and answers as told.
struct FakeHost : UpdateHost {
    // success lets check() return normally, which the dialog reports as an opened update window;
    // error makes it throw, which the dialog reports as a check that could not start.
    enum class Answer { success, error };

    // arg() writes the bool as a number, so true is recorded as "start 1" and false as "start 0".
    // The toggle test compares against this form.
    void start(bool automatic) override { calls << QStringLiteral("start %1").arg(automatic); }
    void setAutomatic(bool automatic) override {
        calls << QStringLiteral("setAutomatic %1").arg(automatic);
    }
    void setProxy(const ProxySetting&) override { calls << QStringLiteral("setProxy"); }
    void check() override {
        // The order matters: the call is recorded first, then the hook runs, and the answer comes
        // last. A hook that closes the dialog therefore acts while the request is still under way.
        calls << QStringLiteral("check");
        if (duringCheck) {
            duringCheck();
        }
        if (answer == Answer::error) {
            throw std::runtime_error("busy");
        }
    }

    Answer answer = Answer::success;
    QStringList calls;
    // Runs inside the check, before its answer is on its way.
    std::function<void()> duringCheck;
};

// Adds a window, a rail and a recording host to StateTest, whose settings, catalog and scanner it
// uses. SetUp() builds no widgets, so that a test can still change the catalogue, the stored
// values or the host's answer before it calls build().
class SettingsDialogTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        catalog = aboutCatalog();
        // Keeps the address of the settings pointer, not of the object it holds. As a member of
        // the derived class it is destroyed before the inherited settings, so saveScreenshot is
        // not left with a dangling address.
        languages = std::make_unique<ScreenshotLanguages>(settings);
    }

    // Takes down in the reverse order of build(): the rail in the window refers to the state, and
    // the state was given the updates pointer. Resetting an empty pointer does nothing, so this
    // may run before the first build() and more than once, as the loop over the outcomes does.
    // Settings, catalogue and languages stay as they are.
    void TearDown() override {
        window.reset();
        state.reset();
        updates.reset();
    }

    // The window: a rail beside empty space, over the state, redrawn on every notification.
    void build(bool withHost = true, QSize size = {1200, 750}) {
        // A null host stands for a build without an updater. Otherwise Updates gets the address of
        // the fixture's host, which is declared before updates and so outlives it.
        updates = std::make_unique<Updates>(*settings, withHost ? &host : nullptr);
        state = std::make_unique<AppState>(catalog, *settings, updates.get(), scanner.function());
        window = std::make_unique<QWidget>();
        window->resize(size);
        // The window owns the rail as its Qt parent. The raw pointer is stale once TearDown() has
        // reset the window, until the next build() sets it again.
        rail = new BatchRail(*state, window.get());
        state->addListener([this](const StateChange&) { rail->refresh(); });
        window->show();
        // A failed ASSERT leaves this function but not the test that called it. The same holds for
        // the ASSERT lines in click() and screenshot().
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Goes through showSettings(), the same entry the tests use for a repeated request, and then
    // looks the dialog up among the window's children. Returns null if there is none. An earlier
    // dialog must be gone by then, or the lookup could return that one.
    SettingsDialog* open() {
        showSettings(rail, *state);
        auto* dialog = window->findChild<SettingsDialog*>();
        if (dialog != nullptr) {
            // Replaces what opens an address, so that a click on a link or button adds to opened
            // instead of starting a browser or mail program. Returning true reports that the
            // opening worked.
            dialog->setOpener([this](const QUrl& url) {
                opened << url.toString();
                return true;
            });
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        }
        return dialog;
    }

    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        // Aims at the middle of the widget, given in its own coordinates: a 40 by 20 widget is
        // clicked at (20, 10).
        QTest::mouseClick(widget, Qt::LeftButton, {},
                          QPoint(widget->width() / 2, widget->height() / 2));
    }

    // The window with the dialog over it, as a person sees it.
    void screenshot(SettingsDialog* dialog, const QString& name) {
        QTest::qWait(200);                                // the toggle's animation settles
        // The picture is a grab of the window, which draws its child widgets too. A dialog with
        // another parent would be missing from it.
        ASSERT_EQ(dialog->parentWidget(), window.get());  // drawn as part of the window
        test::saveScreenshot(*window, name);
    }

    // Members are destroyed from the last to the first, so the host goes after the updates, state
    // and window that can reach it.
    FakeHost host;
    std::unique_ptr<Updates> updates;
    std::unique_ptr<AppState> state;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<ScreenshotLanguages> languages;
    BatchRail* rail = nullptr;
    QStringList opened;
};

TEST_F(SettingsDialogTest, OpensOnGeneralModalOverTheWindowAndClosesByCloseOrOutside) {
    build();
    // QPointer turns null when the dialog is deleted. The waits below rely on this to tell a
    // dialog that is gone from one that is merely hidden.
    QPointer<SettingsDialog> dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->tab(), SettingsTab::general);
    EXPECT_TRUE(dialog->railItem(SettingsTab::general)->selected());
    EXPECT_EQ(dialog->pageTitle()->text(), QStringLiteral("General"));
    // The dialog is a child widget that covers the whole window rather than a window of its own.
    // That is why it can darken the area round its panel and catch clicks there.
    EXPECT_FALSE(dialog->isWindow());
    EXPECT_EQ(dialog->geometry(), window->rect());
    EXPECT_EQ(dialog->panel()->size(), SettingsDialog::panelSize);
    // A second request while it is open does not stack another one.
    showSettings(rail, *state);
    EXPECT_EQ(window->findChildren<SettingsDialog*>().size(), 1);

    // A click inside the panel keeps it; a click on the darkened area closes it.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->panel()->geometry().center());
    EXPECT_TRUE(dialog && dialog->isVisible());
    // A point close to the top left corner, where the darkened area lies. The deletion may follow
    // in a later turn of the event loop, hence the wait.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 1000));

    // Each way of closing needs a fresh dialog, and each wait for null must finish before the next
    // open(), since a request made while one is open adds none.
    dialog = open();
    click(dialog->closeButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 1000));
    dialog = open();
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 1000));
}

TEST_F(SettingsDialogTest, ThePanelShrinksOnlyWhenTheWindowLeavesNoRoom) {
    build(true, {700, 520});
    SettingsDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // 48 pixels are kept free along each axis, so the 700 by 520 window leaves a panel of 652 by
    // 472.
    EXPECT_EQ(dialog->panel()->size(), QSize(700 - 48, 520 - 48));
    window->resize(1100, 700);
    // The dialog follows the resize through an event, so its size is awaited before the panel is
    // measured. At 1100 by 700 the panel is back at its full size and does not grow beyond it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->size() == window->size(); }, 1000));
    EXPECT_EQ(dialog->panel()->size(), SettingsDialog::panelSize);
}

TEST_F(SettingsDialogTest, ALanguageRowSwitchesTheWholeWindowAtOnceAndPersists) {
    build();
    SettingsDialog* dialog = open();
    // Rows are addressed by index: 0 follows the system, 1 is English and 2 is Chinese.
    SettingsGeneralPage* general = dialog->generalPage();
    // Never stored: "Follow the system" is the chosen row.
    EXPECT_TRUE(general->languageRow(0)->chosen());
    EXPECT_FALSE(general->languageRow(1)->chosen());
    screenshot(dialog, QStringLiteral("settings-general-en"));

    click(general->languageRow(2));
    // There is no wait between the click and these checks, so the switch has to reach the setting,
    // the dialog and the rail before the click returns.
    EXPECT_EQ(settings->language(), QStringLiteral("zh"));
    // The dialog, open all along, and the window behind it speak Chinese now.
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("设置"));
    EXPECT_EQ(dialog->pageTitle()->text(), QStringLiteral("通用"));
    EXPECT_EQ(dialog->railItem(SettingsTab::about)->caption(), QStringLiteral("关于"));
    EXPECT_EQ(dialog->closeButton()->text(), QStringLiteral("关闭"));
    EXPECT_EQ(general->languageRow(0)->caption(), QStringLiteral("跟随系统"));
    // A language is listed under its own name, so this caption stays the same while the row that
    // follows the system is translated.
    EXPECT_EQ(general->languageRow(1)->caption(), QStringLiteral("English"));
    EXPECT_TRUE(general->languageRow(2)->chosen());
    EXPECT_FALSE(general->languageRow(0)->chosen());
    EXPECT_EQ(rail->scanButton()->text(), QStringLiteral("扫描批次"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog)->text(QAccessible::Name),
              QStringLiteral("设置"));
    // The "-zh" name makes saveScreenshot switch to Russian and back, so the language is Chinese
    // again when the next row is clicked.
    screenshot(dialog, QStringLiteral("settings-general-zh"));

    click(general->languageRow(1));
    EXPECT_EQ(settings->language(), QStringLiteral("en"));
    EXPECT_EQ(dialog->pageTitle()->text(), QStringLiteral("General"));
    EXPECT_EQ(rail->scanButton()->text(), QStringLiteral("Scan batch"));

    // A new start over the same HOME reads the choice back.
    EXPECT_EQ(Settings::load()->language(), QStringLiteral("en"));

    click(general->languageRow(0));
    // Following the system is stored as the value "system", not as the language it leads to at the
    // moment.
    EXPECT_EQ(settings->language(), QStringLiteral("system"));
    EXPECT_EQ(Settings::load()->language(), QStringLiteral("system"));
}

TEST_F(SettingsDialogTest, TheToggleStartsOnAndPassesTheChoiceToTheHost) {
    build();
    SettingsDialog* dialog = open();
    ToggleSwitch* toggle = dialog->generalPage()->automaticToggle();
    EXPECT_TRUE(toggle->value());
    // The position runs from 0.0 for off to 1.0 for on. A dialog that has just opened shows the
    // stored value at rest, without an animation.
    EXPECT_EQ(toggle->position(), 1.0);

    click(toggle);
    // The setting and the value change with the click itself; the knob's position alone lags
    // behind.
    EXPECT_FALSE(settings->updatesAutomatic());
    EXPECT_FALSE(toggle->value());
    // The knob travels over 120 ms rather than jumping.
    EXPECT_TRUE(toggle->animating());
    EXPECT_GT(toggle->position(), 0.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toggle->animating(); }, 1000));
    EXPECT_EQ(toggle->position(), 0.0);
    // The host hears of the choice some time after the click, so the call is awaited. The host may
    // have recorded other calls before, hence the look at the last entry, and the test for an
    // empty list has to come first because back() needs an element.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !host.calls.isEmpty() &&
                   host.calls.back().startsWith(QLatin1String("setAutomatic"));
        },
        1000));
    EXPECT_EQ(host.calls.back(), QStringLiteral("setAutomatic 0"));

    EXPECT_FALSE(Settings::load()->updatesAutomatic());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(toggle);
    EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
    EXPECT_EQ(accessible->text(QAccessible::Name),
              QStringLiteral("Check for updates automatically"));
    EXPECT_TRUE(accessible->state().checkable);
    EXPECT_FALSE(accessible->state().checked);
    // The interface fetched before this click is used again after it: its state must be read from
    // the toggle at the time of asking, not kept from when it was fetched.
    click(toggle);
    EXPECT_TRUE(accessible->state().checked);
}

TEST_F(SettingsDialogTest, CheckNowShowsTheOutcomeInItsColourAndKeepsItAcrossPages) {
    // One row per outcome. Without a host the answer is not used, as there is nobody to ask.
    struct Case {
        bool withHost;
        FakeHost::Answer answer;
        const char* text;
        PaletteRole color;
    };
    const Case cases[] = {
        {false, FakeHost::Answer::success, "This build has no updater.", PaletteRole::amber},
        {true, FakeHost::Answer::success, "The update window opened.", PaletteRole::muted},
        {true, FakeHost::Answer::error, "The update check could not start.", PaletteRole::amber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Clears the window of the previous round by hand; in the first round there is nothing to
        // clear. The host is a plain member and survives, so its answer is set anew each time.
        TearDown();
        host.answer = c.answer;
        build(c.withHost);
        SettingsDialog* dialog = open();
        QLabel* outcome = dialog->generalPage()->outcomeLabel();
        EXPECT_FALSE(outcome->isVisible());
        click(dialog->generalPage()->checkNowButton());
        // The outcome does not have to be there when the click returns, so the test waits for it
        // before it reads the label.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->outcome().has_value(); }, 2000));
        EXPECT_TRUE(outcome->isVisible());
        EXPECT_EQ(outcome->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(outcome->palette().color(QPalette::WindowText), paletteColor(c.color));
        // The button stays enabled.
        EXPECT_TRUE(dialog->generalPage()->checkNowButton()->hasAction());

        // Leaving the page and coming back must not clear the outcome, which belongs to the dialog
        // as long as it is open.
        click(dialog->railItem(SettingsTab::about));
        EXPECT_EQ(dialog->tab(), SettingsTab::about);
        click(dialog->railItem(SettingsTab::general));
        EXPECT_EQ(outcome->text(), QString::fromUtf8(c.text));
        // One case is enough for the pictures. It also shows that an outcome already on screen is
        // translated when the language changes, rather than keeping the words it arrived with.
        if (c.answer == FakeHost::Answer::success && !c.withHost) {
            screenshot(dialog, QStringLiteral("settings-check-unavailable-en"));
            settings->setLanguage(QStringLiteral("zh"));
            EXPECT_EQ(outcome->text(), QStringLiteral("此构建没有更新组件。"));
            screenshot(dialog, QStringLiteral("settings-check-unavailable-zh"));
            // The settings outlive TearDown(), so without this line the remaining cases would
            // compare their English texts with a Chinese label.
            settings->setLanguage(QStringLiteral("en"));
        }
        dialog->close();
    }
}

TEST_F(SettingsDialogTest, AnOutcomeArrivingAfterTheDialogClosedIsDropped) {
    build();
    QPointer<SettingsDialog> dialog = open();
    // The dialog closes while the check is asked for: its answer comes after.
    host.duringCheck = [&] { dialog->close(); };
    click(dialog->generalPage()->checkNowButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 1000));
    // The hook refers to the local variable dialog, while the host lives on after the test body,
    // so it is removed as soon as it has done its work.
    host.duringCheck = nullptr;
    // Gives a late outcome time to arrive while no dialog exists. The dialog opened next must then
    // start without one, which shows that the outcome was not kept for it.
    QTest::qWait(50);

    dialog = open();
    EXPECT_FALSE(dialog->outcome().has_value());
    EXPECT_FALSE(dialog->generalPage()->outcomeLabel()->isVisible());
}

TEST_F(SettingsDialogTest, AboutNamesEveryUpstreamListWithItsLicenceAndLink) {
    // Assigned before build(), because that is where the state is given the catalogue.
    catalog = SiteCatalog::decode(QByteArray(R"({
  "upstreams": [
    {"id": "sherlock", "name": "Sherlock", "url": "https://github.com/sherlock-project/sherlock",
     "license": "MIT"},
    {"id": "maigret", "name": "Maigret", "url": "https://github.com/soxoj/maigret",
     "license": "MIT"}
  ],
  "categories": [{"id": "social", "name": "Social", "nameZh": "社交"}],
  "sites": [{"id": "a", "name": "A", "category": "social", "url": "http://127.0.0.1:9/a/{}",
             "errorType": "status_code"}]
})"));
    build();
    SettingsDialog* dialog = open();
    click(dialog->railItem(SettingsTab::about));
    SettingsAboutPage* about = dialog->aboutPage();
    EXPECT_EQ(about->sourcesLabel()->text(),
              QStringLiteral("1 public sites from these public site lists, each under its own "
                             "licence:"));
    // The label holds rich text, so both the visible words and the href of the link can be looked
    // for in the same string.
    const QString links = about->upstreamLink()->text();
    EXPECT_TRUE(links.contains(QStringLiteral("Sherlock · MIT")));
    EXPECT_TRUE(links.contains(QStringLiteral("Maigret · MIT")));
    EXPECT_TRUE(links.contains(QStringLiteral("href=\"https://github.com/soxoj/maigret\"")));
    EXPECT_TRUE(about->upstreamLink()->accessibleName().contains(QStringLiteral("Maigret")));
    screenshot(dialog, QStringLiteral("settings-about-upstreams-en"));
    settings->setLanguage(QStringLiteral("zh"));
    EXPECT_EQ(about->sourcesLabel()->text(),
              QStringLiteral("1 个公开站点，来自以下公开站点列表，各自遵循其许可证："));
    screenshot(dialog, QStringLiteral("settings-about-upstreams-zh"));
}

TEST_F(SettingsDialogTest, AboutListsSourcesAndExcludedEntriesInTheInterfaceLanguage) {
    build();
    // Both addresses are stored before the dialog opens, and the buttons further down must use
    // them in place of the defaults.
    settings->store(QStringLiteral("privacyPolicyUrl"),
                    QVariant(QStringLiteral("https://example.org/tarnwick/privacy")));
    settings->store(QStringLiteral("feedbackEmail"), QVariant(QStringLiteral("hi@example.org")));
    SettingsDialog* dialog = open();
    click(dialog->railItem(SettingsTab::about));
    SettingsAboutPage* about = dialog->aboutPage();
    ASSERT_TRUE(about->isVisible());
    EXPECT_EQ(dialog->pageTitle()->text(), QStringLiteral("About"));

    // All sites, not the core ones.
    EXPECT_EQ(about->sourcesLabel()->text(),
              QStringLiteral("3 public sites from the Sherlock catalogue, licensed MIT."));
    EXPECT_EQ(about->generatedLabel()->text(), QStringLiteral("Catalogue generated 2025-03-01."));
    const QList<QLabel*> lines = about->excludedLines();
    ASSERT_EQ(lines.size(), 4);
    // The visible text of a line carries colour markup, so the wording is compared through the
    // accessible name: the name, two spaces, the tag in brackets if there is one, two spaces and
    // the reason. An entry without a reason keeps its two trailing spaces, as in "Plain  ".
    const auto plain = [](QLabel* label) { return label->accessibleName(); };
    EXPECT_EQ(plain(lines[0]), QStringLiteral("Facebook  [Manual]  Profiles need a sign-in."));
    EXPECT_EQ(plain(lines[1]), QStringLiteral("Signal  No public profile pages."));
    EXPECT_EQ(plain(lines[2]), QStringLiteral("Threads  Blocks automated checks."));
    EXPECT_EQ(plain(lines[3]), QStringLiteral("Plain  "));
    // The tag run is lavender only where the address holds "{}".
    const QString lavender = paletteColor(PaletteRole::lavender).name();
    EXPECT_TRUE(lines[0]->text().contains(lavender));
    EXPECT_FALSE(lines[2]->text().contains(lavender));
    EXPECT_TRUE(about->privacyLabel()->text().contains(QStringLiteral("your computer")));
    screenshot(dialog, QStringLiteral("settings-about-en"));

    click(about->privacyButton());
    click(about->feedbackButton());
    // The upstream address is a link that opens the same way.
    Q_EMIT about->upstreamLink()->linkActivated(
        QStringLiteral("https://github.com/sherlock-project/sherlock"));
    // The list keeps the order of the three actions. The feedback address becomes a mailto link
    // with the subject added.
    EXPECT_EQ(opened, (QStringList{"https://example.org/tarnwick/privacy",
                                   "mailto:hi@example.org?subject=Tarnwick",
                                   "https://github.com/sherlock-project/sherlock"}));

    settings->setLanguage(QStringLiteral("zh"));
    EXPECT_EQ(dialog->tab(), SettingsTab::about);
    EXPECT_EQ(about->sourcesLabel()->text(),
              QStringLiteral("3 个公开站点，来自 Sherlock 目录，许可证：MIT。"));
    // These are the label pointers fetched before the switch, so the page has to change the texts
    // of its lines in place; lines built anew would leave the pointers dangling.
    EXPECT_EQ(plain(lines[0]), QStringLiteral("Facebook  [手动]  需要登录才能查看资料。"));
    // No Chinese reason: the English one.
    EXPECT_EQ(plain(lines[1]), QStringLiteral("Signal  No public profile pages."));
    EXPECT_EQ(plain(lines[3]), QStringLiteral("Plain  "));
    EXPECT_TRUE(about->privacyLabel()->text().contains(QStringLiteral("你的电脑")));
    // The Russian picture taken along with this one fails the test if a visible label still shows
    // Chinese, which covers the catalogue's Chinese reason too.
    screenshot(dialog, QStringLiteral("settings-about-zh"));
}

TEST_F(SettingsDialogTest, TheAddressesHaveDefaultsWhenNeverSet) {
    build();
    SettingsDialog* dialog = open();
    click(dialog->railItem(SettingsTab::about));
    click(dialog->aboutPage()->privacyButton());
    click(dialog->aboutPage()->feedbackButton());
    // The expected addresses are read from Settings, so a changed default needs no change here.
    EXPECT_EQ(opened, (QStringList{Settings::defaultPrivacyPolicyUrl(),
                                   QStringLiteral("mailto:") + Settings::defaultFeedbackEmail() +
                                       QStringLiteral("?subject=Tarnwick")}));
}

TEST_F(SettingsDialogTest, PagesAndChoicesAreDescribedToAssistiveTechnology) {
    build();
    SettingsDialog* dialog = open();
    // Hides the fixture's member of the same name for the rest of this test: here it is the
    // dialog's accessible interface.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dialog);
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Settings"));

    QAccessibleInterface* general =
        QAccessible::queryAccessibleInterface(dialog->railItem(SettingsTab::general));
    QAccessibleInterface* about =
        QAccessible::queryAccessibleInterface(dialog->railItem(SettingsTab::about));
    EXPECT_EQ(general->role(), QAccessible::PageTab);
    EXPECT_EQ(general->text(QAccessible::Name), QStringLiteral("General"));
    EXPECT_TRUE(general->state().selected);
    EXPECT_FALSE(about->state().selected);
    // Presses the tab the way a screen reader would, through the action interface and without a
    // mouse event. The effect may come later, hence the wait.
    about->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->tab() == SettingsTab::about; }, 1000));
    EXPECT_TRUE(about->state().selected);
    EXPECT_FALSE(general->state().selected);

    // The About page is showing at this point, yet the language row on the other page still has to
    // answer and take a press.
    QAccessibleInterface* english =
        QAccessible::queryAccessibleInterface(dialog->generalPage()->languageRow(1));
    EXPECT_EQ(english->role(), QAccessible::RadioButton);
    EXPECT_EQ(english->text(QAccessible::Name), QStringLiteral("English"));
    EXPECT_TRUE(english->state().checkable);
    // With nothing stored the row that follows the system is the chosen one, so English is
    // unchecked although the dialog is shown in English.
    EXPECT_FALSE(english->state().checked);
    english->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings->language() == QLatin1String("en"); }, 1000));
    EXPECT_TRUE(english->state().checked);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog->closeButton())->text(QAccessible::Name),
              QStringLiteral("Close"));
}

}  // namespace
}  // namespace tarnwick::test
