// The consent gate: what it says in both languages, and its two buttons.

#include "shell_fixture.h"

#include "controls/push_button.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

namespace tarnwick::test {
namespace {

class ConsentTest : public ShellTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ConsentTest, ShowsTheTermsAndNothingElse) {
    const bool zh = GetParam();
    prepare(false, zh);
    open();
    EXPECT_TRUE(shell->showsConsentGate());

    const QStringList names = namesOf(nodes());
    const QStringList expected =
        zh ? QStringList{"开始之前",
                         "Tarnwick 只检查你输入的用户名在公开资料页上的存在情况，不会登录、绕过拦截"
                         "或收集私密数据。",
                         "01",
                         "仅查询你本人拥有、或已获授权调查的用户名。",
                         "02",
                         "未命中只是信号，不代表账号一定不存在。",
                         "03",
                         "拒绝自动检查的站点会标为“被拦截”，绝不会显示为“未找到”。",
                         "04",
                         "请自行遵守你所在地区的法律。",
                         "退出",
                         "我明白",
                         "Tarnwick 1.1.0"}
           : QStringList{"Before you start",
                         "Tarnwick checks public profile pages for the handles you enter. It does "
                         "not sign in, bypass a block, or collect private data.",
                         "01",
                         "Search only handles you own or have permission to investigate.",
                         "02",
                         "A missing match is a signal, not proof that an account does not exist.",
                         "03",
                         "Sites that refuse automated checks are marked Blocked, never Not found.",
                         "04",
                         "You are responsible for following the law where you are.",
                         "Quit",
                         "I understand",
                         "Tarnwick 1.1.0"};
    // In reading order, and nothing of the main layout besides.
    QStringList shown = names;
    shown.removeAll(QStringLiteral("Tarnwick"));  // the window's own title
    EXPECT_EQ(shown, expected);
    for (const char* hidden : {"Add a handle, or paste a list separated by commas", "Export",
                               "输入用户名，或用逗号分隔粘贴一批", "导出"}) {
        EXPECT_FALSE(names.contains(hidden)) << hidden;
    }
    EXPECT_NE(findNode(nodes(), expected[11], QAccessible::Button), nullptr);
    shot(QStringLiteral("consent-gate"));
}

INSTANTIATE_TEST_SUITE_P(Languages, ConsentTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "zh" : "en"; });

TEST_F(ShellTest, IUnderstandStoresTheConsentAndShowsTheMainLayoutAtOnce) {
    prepare(false, false);
    open();
    ASSERT_TRUE(shell->showsConsentGate());
    QTest::mouseClick(child<PushButton>(QStringLiteral("understand")), Qt::LeftButton);
    // No frame has passed: the switch does not wait for the coalesced redraw.
    EXPECT_FALSE(shell->showsConsentGate());
    EXPECT_TRUE(state().settings().acceptedUse());
    EXPECT_TRUE(Settings::load()->acceptedUse());
    // The layout has the keyboard at once: typing goes into the handle field.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ravelin"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("handleField"))->text(), QStringLiteral("ravelin"));
    shot(QStringLiteral("main-after-consent"));
}

// The keyboard starts on the safe choice; the window's scan command (Ctrl+Return), which does
// nothing behind the gate, presses neither button, not even Quit when it has the focus.
TEST_F(ShellTest, TheKeyboardStartsOnIUnderstandAndModifiedReturnPressesNothing) {
    prepare(false, false);
    open();
    auto* understand = child<PushButton>(QStringLiteral("understand"));
    EXPECT_EQ(QApplication::focusWidget(), understand);

    child<PushButton>(QStringLiteral("quit"))->setFocus(Qt::TabFocusReason);
    // Run inside the program's own loop, where a pressed Quit would end it with 0.
    QTimer::singleShot(0, shell, [&] {
        keys(Qt::Key_Return, Qt::ControlModifier);
        keys(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        keys(Qt::Key_Return, Qt::AltModifier);
        QTimer::singleShot(50, [] { QCoreApplication::exit(7); });
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 7);
    EXPECT_TRUE(shell->showsConsentGate());

    // Return on the button the gate starts with lets the user in.
    understand->setFocus(Qt::TabFocusReason);
    keys(Qt::Key_Return);
    EXPECT_FALSE(shell->showsConsentGate());
    EXPECT_TRUE(state().settings().acceptedUse());
}

TEST_F(ShellTest, QuitEndsTheEventLoopWithZeroAndLeavesTheConsentUnset) {
    prepare(false, false);
    open();
    // The program's own loop: a Quit that did nothing would end it with 99. A nested loop would
    // not do: an exit outside the application's loop leaves every later loop of this process
    // ending at once.
    QTimer::singleShot(0, shell, [&] {
        QTest::mouseClick(child<PushButton>(QStringLiteral("quit")), Qt::LeftButton);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(state().settings().acceptedUse());
}

}  // namespace
}  // namespace tarnwick::test
