// The results area's placeholders: their texts and the scanning notice's progress bar.

#include "shell_fixture.h"

#include "controls/thin_progress.h"
#include "screens/results/placeholders.h"

namespace tarnwick::test {
namespace {

class PlaceholdersTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(600, 400);
    }
    void TearDown() override {
        host.reset();
        ShellTest::TearDown();
    }
    // Shows one placeholder alone, as the results table would.
    template <class T>
    T* show(bool zh) {
        settings->setLanguage(zh ? QStringLiteral("zh") : QStringLiteral("en"));
        auto* placeholder = new T(*appState, host.get());
        // Redrawn on every change of the state, as the results table redraws it: a language
        // switched meanwhile shows (the Russian pictures are taken that way).
        const int listener =
            appState->addListener([placeholder](const StateChange&) { placeholder->refresh(); });
        QObject::connect(placeholder, &QObject::destroyed, host.get(),
                         [this, listener] { appState->removeListener(listener); });
        placeholder->resize(host->size());
        placeholder->show();
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        return placeholder;
    }
    std::unique_ptr<QWidget> host;
};

TEST_F(PlaceholdersTest, IntroAndNoMatchesTexts) {
    appState = std::make_unique<AppState>(catalog, *settings, nullptr, scanner.function());
    for (const bool zh : {false, true}) {
        auto* intro = show<IntroPlaceholder>(zh);
        const QStringList introNames = namesOf(visibleNodes(intro));
        EXPECT_TRUE(introNames.contains(zh ? QStringLiteral("这个用户名出现在哪里？")
                                           : QStringLiteral("Where does this handle appear?")));
        EXPECT_TRUE(introNames.contains(
            zh ? QStringLiteral(
                     "在上方粘贴用户名并开始扫描。Tarnwick 会并发访问公开资料页，不需要登录。")
               : QStringLiteral("Paste a handle above and start a scan. Tarnwick asks public "
                                "profile pages, a few at a time, without signing in.")));
        saveScreenshot(*host, zh ? QStringLiteral("intro-zh") : QStringLiteral("intro-en"));
        delete intro;
        auto* none = show<NoMatchesPlaceholder>(zh);
        EXPECT_EQ(namesOf(visibleNodes(none)),
                  QStringList{zh ? QStringLiteral("没有符合当前筛选条件的行。")
                                 : QStringLiteral("No rows match these filters.")});
        saveScreenshot(*host,
                       zh ? QStringLiteral("no-matches-zh") : QStringLiteral("no-matches-en"));
        delete none;
    }
}

TEST_F(PlaceholdersTest, ScanningMovesWithoutAValueUntilTheFirstResult) {
    appState = std::make_unique<AppState>(catalog, *settings, nullptr, scanner.function());
    appState->queue().addHandles(QStringLiteral("ravelin"));
    appState->queue().scanQueue();
    auto* scanning = show<ScanningPlaceholder>(false);
    auto* bar = scanning->findChild<ThinProgress*>();
    ASSERT_NE(bar, nullptr);
    const auto progressNode = [&]() -> QAccessibleInterface* {
        for (const Node& node : visibleNodes(scanning)) {
            if (node.role == QAccessible::ProgressBar) {
                return node.iface;
            }
        }
        return nullptr;
    };
    ASSERT_NE(progressNode(), nullptr);
    QAccessibleValueInterface* value = progressNode()->valueInterface();
    ASSERT_NE(value, nullptr);
    // Indeterminate: the maximum is not above the minimum.
    EXPECT_LE(value->maximumValue().toDouble(), value->minimumValue().toDouble());
    QStringList names = namesOf(visibleNodes(scanning));
    EXPECT_TRUE(names.contains(QStringLiteral("@ravelin")));
    EXPECT_TRUE(names.contains(QStringLiteral("0 / 5 sites")));
    // It moves: two frames apart the picture differs.
    const QImage first = scanning->grab().toImage();
    QTest::qWait(120);
    EXPECT_NE(scanning->grab().toImage(), first);
    saveScreenshot(*host, QStringLiteral("scanning-en"));

    scanner.last()->deliver(0, Verdict::found);
    scanner.last()->deliver(1, Verdict::notFound);
    scanning->refresh();
    value = progressNode()->valueInterface();
    EXPECT_GT(value->maximumValue().toDouble(), value->minimumValue().toDouble());
    EXPECT_DOUBLE_EQ((value->currentValue().toDouble() - value->minimumValue().toDouble()) /
                         (value->maximumValue().toDouble() - value->minimumValue().toDouble()),
                     0.4);
    settings->setLanguage(QStringLiteral("zh"));
    QCoreApplication::processEvents();
    names = namesOf(visibleNodes(scanning));
    EXPECT_TRUE(names.contains(QStringLiteral("2 / 5 个站点")));
    saveScreenshot(*host, QStringLiteral("scanning-zh"));
}

}  // namespace
}  // namespace tarnwick::test
