// The Network page of the settings: the choices, the address checked as it is typed, the
// password kept apart from the settings file, Test through loopback proxies, and a scan refused
// on a proxy that does not work.
#include "shell_fixture.h"

#include "controls/push_button.h"
#include "dialogs/panel_dialog.h"
#include "proxy_settings.h"
#include "screens/rail/batch_rail.h"
#include "screens/settings/choice_row.h"
#include "screens/settings/settings_dialog.h"
#include "screens/settings/settings_network.h"
#include "screens/settings/settings_rail_item.h"
#include "support/test_proxy.h"

#include <QFile>
#include <QPointer>
#include <QTimer>

namespace tarnwick::test {
namespace {

PanelDialog* openMessage() {
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* dialog = qobject_cast<PanelDialog*>(widget);
        if (dialog && dialog->isVisible() && !qobject_cast<SettingsDialog*>(widget)) {
            return dialog;
        }
    }
    return nullptr;
}

// A keyring that answers nothing, as where none runs, and notes each key it is asked about.
struct NotingKeyring : Keyring {
    NotingKeyring(QStringList& reads, QStringList& writes) : reads(reads), writes(writes) {}
    void read(const QString& key, std::function<void(Answer)> done) override {
        reads << key;
        QTimer::singleShot(0, [done] { done({}); });
    }
    void write(const QString& key, const QString&, std::function<void(bool)> done) override {
        writes << key;
        QTimer::singleShot(0, [done] { done(false); });
    }
    QStringList& reads;
    QStringList& writes;
};

class NetworkPageTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Reply ok;
        ok.status = 200;
        server.on(QStringLiteral("/"), ok);
        // The first site, which Test reaches, is on a host only the test proxies know.
        catalog = smallCatalog(
            QStringLiteral("http://%1:%2/").arg(kProxyOnlyHost).arg(QUrl(server.url()).port()));
    }

    SettingsNetworkPage* openPage(bool zh = false) {
        prepare(true, zh);
        open(false);
        showSettings(shell, state());
        dialog = window->findChild<SettingsDialog*>();
        EXPECT_NE(dialog, nullptr);
        dialog->railItem(SettingsTab::network)->press();
        EXPECT_EQ(dialog->tab(), SettingsTab::network);
        return dialog->networkPage();
    }

    void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    QString testAndWait(SettingsNetworkPage* page) {
        EXPECT_TRUE(page->testButton()->isEnabled());
        page->testButton()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->testButton()->isEnabled(); }, 8000));
        return page->testLabel()->text();
    }

    QByteArray settingsFile() const {
        QFile file(home.path() + "/.config/Brackenfold/Tarnwick.conf");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The window with the dialog over it, as a person sees it.
    void screenshotPage(const QString& name) {
        QTest::qWait(100);
        saveScreenshot(*window, name);
    }

    SettingsDialog* dialog = nullptr;
};

TEST_F(NetworkPageTest, EachChoiceIsStoredAndTheAddressIsCheckedAsItIsTyped) {
    SettingsNetworkPage* page = openPage();
    EXPECT_EQ(dialog->pageTitle()->text(), QStringLiteral("Network"));
    EXPECT_TRUE(page->choiceRow(ProxyChoice::system)->chosen());
    EXPECT_FALSE(page->addressField()->isVisible());
    for (const ProxyChoice choice : SettingsNetworkPage::choices) {
        page->choiceRow(choice)->press();
        EXPECT_EQ(storedProxyChoice(*settings), choice);
        EXPECT_TRUE(page->choiceRow(choice)->chosen());
        EXPECT_EQ(page->addressField()->isVisible(), choice == ProxyChoice::manual);
    }
    EXPECT_EQ(state().scanProxy().setting().address, QStringLiteral("socks5h://127.0.0.1:9050"));

    page->choiceRow(ProxyChoice::manual)->press();
    struct Case {
        QString typed;
        QString problem;  // empty: usable, and stored
    };
    const std::vector<Case> cases = {
        {"", "Type the proxy's address."},
        {"127.0.0.1:8080", "The address needs a scheme, as in socks5h://127.0.0.1:9050."},
        {"ftp://127.0.0.1:21",
         "The scheme must be http, https, socks4, socks4a, socks5 or socks5h."},
        {"socks5h://127.0.0.1", "The address needs a port from 1 to 65535."},
        {"http://127.0.0.1:3128/path", "A proxy address ends after the port."},
        {"http://127.0.0.1:3128", ""},
    };
    for (const Case& c : cases) {
        type(page->addressField(), c.typed);
        // Said at once, before the field loses the focus.
        EXPECT_EQ(page->problemLabel()->text(), c.problem) << c.typed.toStdString();
        EXPECT_EQ(page->problemLabel()->isVisible(), !c.problem.isEmpty());
        EXPECT_EQ(page->testButton()->isEnabled(), c.problem.isEmpty()) << c.typed.toStdString();
    }
    EXPECT_EQ(storedProxyAddress(*settings), QStringLiteral("http://127.0.0.1:3128"));
    // A bad address typed later leaves the last usable one stored.
    type(page->addressField(), QStringLiteral("socks9://127.0.0.1:1080"));
    EXPECT_FALSE(page->problemLabel()->text().isEmpty());
    EXPECT_EQ(storedProxyAddress(*settings), QStringLiteral("http://127.0.0.1:3128"));
}

TEST_F(NetworkPageTest, APasswordNeverReachesTheSettingsFileAndLastsTheSessionWithoutAKeyring) {
    SettingsNetworkPage* page = openPage();
    page->choiceRow(ProxyChoice::manual)->press();
    type(page->addressField(), QStringLiteral("http://ana:s3cret@127.0.0.1:3128"));
    QTest::keyClick(page->addressField(), Qt::Key_Return);  // the typing is done
    EXPECT_EQ(page->addressField()->text(), QStringLiteral("http://ana@127.0.0.1:3128"));
    EXPECT_EQ(page->passwordField()->text(), QStringLiteral("s3cret"));
    EXPECT_EQ(page->passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(state().scanProxy().setting().address,
              QStringLiteral("http://ana:s3cret@127.0.0.1:3128"));
    // No keyring in the tests: the page says the password lasts until the program quits.
    EXPECT_EQ(
        page->passwordNote()->text(),
        QStringLiteral("No keyring answered: the password is kept only until Tarnwick quits."));

    type(page->passwordField(), QStringLiteral("n3w pass"));
    EXPECT_EQ(state().scanProxy().setting().address,
              QStringLiteral("http://ana:n3w%20pass@127.0.0.1:3128"));
    // The password shown below goes with the address being edited.
    type(page->addressField(), QStringLiteral("http://ana@127.0.0.1:3129"));
    EXPECT_EQ(state().scanProxy().setting().address,
              QStringLiteral("http://ana:n3w%20pass@127.0.0.1:3129"));
    // A password without a user name in the address is never sent: the page says so.
    type(page->addressField(), QStringLiteral("http://127.0.0.1:3129"));
    EXPECT_EQ(state().scanProxy().setting().address, QStringLiteral("http://127.0.0.1:3129"));
    EXPECT_EQ(page->passwordNote()->text(),
              QStringLiteral("A password is sent only with a user name: write it as user@host in "
                             "the address."));

    dialog->closeButton()->click();
    // The settings must outlive the window and the state that listen to them.
    window.reset();
    appState.reset();
    settings.reset();
    const QByteArray stored = settingsFile();
    EXPECT_TRUE(stored.contains("127.0.0.1:3129")) << stored.constData();
    EXPECT_FALSE(stored.contains("s3cret"));
    EXPECT_FALSE(stored.contains("n3w"));
}

TEST_F(NetworkPageTest, TheKeyringIsAskedWhenTheTypingIsDoneNotAtEachKeystroke) {
    prepare(true, false);
    storeProxyChoice(*settings, ProxyChoice::manual);
    storeProxyAddress(*settings, QStringLiteral("http://ana@127.0.0.1:3128"));
    open(false);
    QStringList reads;
    QStringList writes;
    state().scanProxy().setKeyring(std::make_unique<NotingKeyring>(reads, writes));
    const auto key = [](const char* address) {
        return ProxyPasswords::keyOf(QString::fromLatin1(address));
    };
    // Asked once at the start for the stored proxy; opening the page asks nothing new.
    EXPECT_EQ(reads, QStringList{key("http://ana@127.0.0.1:3128")});
    showSettings(shell, state());
    QPointer<SettingsDialog> shown = window->findChild<SettingsDialog*>();
    ASSERT_NE(shown, nullptr);
    shown->railItem(SettingsTab::network)->press();
    SettingsNetworkPage* page = shown->networkPage();
    EXPECT_EQ(reads.size(), 1);

    // Usable from ":8" on, so stored four times while it is typed, and asked about once.
    type(page->addressField(), QStringLiteral("http://bo@127.0.0.1:8080"));
    EXPECT_EQ(storedProxyAddress(*settings), QStringLiteral("http://bo@127.0.0.1:8080"));
    EXPECT_EQ(reads.size(), 1) << reads.join("|").toStdString();
    QTest::keyClick(page->addressField(), Qt::Key_Return);
    EXPECT_EQ(reads.last(), key("http://bo@127.0.0.1:8080"));
    EXPECT_EQ(reads.size(), 2);

    // A password goes to the keyring once it is typed, and with the address it goes with once
    // that is typed, never under the addresses on the way.
    type(page->passwordField(), QStringLiteral("s3cret"));
    EXPECT_TRUE(writes.isEmpty()) << writes.join("|").toStdString();
    EXPECT_EQ(state().scanProxy().setting().address,
              QStringLiteral("http://bo:s3cret@127.0.0.1:8080"));
    QTest::keyClick(page->passwordField(), Qt::Key_Return);
    EXPECT_EQ(writes, QStringList{key("http://bo@127.0.0.1:8080")});
    type(page->addressField(), QStringLiteral("http://bo@127.0.0.1:9090"));
    EXPECT_EQ(state().scanProxy().setting().address,
              QStringLiteral("http://bo:s3cret@127.0.0.1:9090"));
    EXPECT_EQ(writes.size(), 1) << writes.join("|").toStdString();
    QTest::keyClick(page->addressField(), Qt::Key_Return);
    EXPECT_EQ(writes.last(), key("http://bo@127.0.0.1:9090"));
    EXPECT_EQ(writes.size(), 2);
    EXPECT_EQ(reads.size(), 2) << reads.join("|").toStdString();

    // Closing the dialog counts as the end of the typing.
    type(page->addressField(), QStringLiteral("http://bo@127.0.0.1:7070"));
    EXPECT_EQ(writes.size(), 2);
    shown->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 2000));
    EXPECT_EQ(writes.last(), key("http://bo@127.0.0.1:7070"));
    EXPECT_EQ(writes.size(), 3);
    EXPECT_EQ(reads.size(), 2);
}

TEST_F(NetworkPageTest, TestSaysWhetherTheProxyWorkedAndWhyNot) {
    TestProxy proxy(TestProxy::Kind::socks5, "ana", "s3cret");
    proxy.addHost(kProxyOnlyHost);
    SettingsNetworkPage* page = openPage();
    page->choiceRow(ProxyChoice::manual)->press();
    type(page->addressField(), proxy.address("socks5h", "ana"));
    type(page->passwordField(), QStringLiteral("s3cret"));
    EXPECT_EQ(testAndWait(page),
              QStringLiteral("The proxy works: %1 answered through it.").arg(kProxyOnlyHost));
    EXPECT_EQ(proxy.targets().size(), 1);

    type(page->passwordField(), QStringLiteral("wrong"));
    // A changed password makes the last outcome void.
    EXPECT_TRUE(page->testLabel()->text().isEmpty());
    EXPECT_EQ(testAndWait(page),
              QStringLiteral("could not use the proxy socks5h://ana:***@127.0.0.1:%1: "
                             "it rejected the user name or password")
                  .arg(proxy.port()));
    screenshotPage(QStringLiteral("settings-network-en"));

    settings->setLanguage(QStringLiteral("zh"));
    EXPECT_EQ(
        page->testLabel()->text(),
        QStringLiteral("无法使用代理 socks5h://ana:***@127.0.0.1:%1：它拒绝了所给的用户名或密码")
            .arg(proxy.port()));
    type(page->addressField(), QStringLiteral("socks5h://ana@127.0.0.1"));
    EXPECT_EQ(page->problemLabel()->text(), QStringLiteral("地址需要 1 到 65535 之间的端口号。"));
    screenshotPage(QStringLiteral("settings-network-zh"));

    page->choiceRow(ProxyChoice::direct)->press();
    EXPECT_EQ(testAndWait(page), QStringLiteral("未使用代理：请求直接发往各站点。"));
}

TEST_F(NetworkPageTest, ThePageIsDescribedToAssistiveTechnology) {
    SettingsNetworkPage* page = openPage();
    QAccessibleInterface* tab =
        QAccessible::queryAccessibleInterface(dialog->railItem(SettingsTab::network));
    EXPECT_EQ(tab->role(), QAccessible::PageTab);
    EXPECT_EQ(tab->text(QAccessible::Name), QStringLiteral("Network"));
    EXPECT_TRUE(tab->state().selected);

    QAccessibleInterface* manual =
        QAccessible::queryAccessibleInterface(page->choiceRow(ProxyChoice::manual));
    EXPECT_EQ(manual->role(), QAccessible::RadioButton);
    EXPECT_EQ(manual->text(QAccessible::Name), QStringLiteral("Manual proxy"));
    EXPECT_FALSE(manual->state().checked);
    manual->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return storedProxyChoice(*settings) == ProxyChoice::manual; }, 1000));
    EXPECT_TRUE(manual->state().checked);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    const std::vector<Node> shown = visibleNodes(dialog);
    EXPECT_NE(findNode(shown, QStringLiteral("Proxy address"), QAccessible::EditableText), nullptr)
        << namesOf(shown).join("|").toStdString();
    EXPECT_NE(findNode(shown, QStringLiteral("Proxy password"), QAccessible::EditableText),
              nullptr);
    // Test waits for a usable address.
    const Node* test = findNode(shown, QStringLiteral("Test"), QAccessible::Button);
    ASSERT_NE(test, nullptr);
    EXPECT_TRUE(test->state.disabled);
}

TEST_F(NetworkPageTest, AScanOverAProxyThatDoesNotWorkIsRefusedWithOneMessage) {
    prepare(true, false);
    storeProxyChoice(*settings, ProxyChoice::manual);
    const quint16 port = closedPort();
    const QString dead = QStringLiteral("http://ana@127.0.0.1:%1").arg(port);
    storeProxyAddress(*settings, dead);
    open(false);
    state().scanProxy().passwords().setPassword(dead, QStringLiteral("s3cret"));
    state().queue().addHandles(QStringLiteral("ann"));
    redrawn();
    auto* scan = shell->findChild<BatchRail*>()->scanButton();
    ASSERT_TRUE(scan->isEnabled());
    scan->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return openMessage() != nullptr; }, 8000));
    const QStringList shown = namesOf(visibleNodes(openMessage()));
    const QString expected = QStringLiteral(
                                 "could not use the proxy http://ana:***@127.0.0.1:%1: it refused "
                                 "the connection or cannot be reached")
                                 .arg(port);
    EXPECT_TRUE(shown.contains(expected)) << shown.join("|").toStdString();
    EXPECT_FALSE(shown.join(" ").contains("s3cret"));
    EXPECT_FALSE(state().queue().scanning());
    EXPECT_EQ(state().queue().batch().front().status, EntryStatus::queued);
    EXPECT_EQ(server.requestCount(), 0);
    shot(QStringLiteral("proxy-refused"));
}

}  // namespace
}  // namespace tarnwick::test
