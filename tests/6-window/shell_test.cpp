// The shell: its layout, the keyboard commands and the coalesced redraws.

#include "shell_fixture.h"

#include "controls/icon_button.h"
#include "screens/detail/detail_pane.h"
#include "screens/results/results_header.h"
#include "screens/settings/settings_dialog.h"
#include "screens/shell/bottom_bar.h"
#include "screens/shell/top_bar.h"

#include <QAccessible>
#include <QLineEdit>
#include <algorithm>

namespace tarnwick::test {
namespace {

Reply silent() {
    Reply reply;
    reply.stall = Reply::Stall::silent;
    return reply;
}

TEST_F(ShellTest, KeyboardCommandsDoNothingBehindTheConsentGate) {
    prepare(false, false);
    open();
    state().queue().addHandles(QStringLiteral("ravelin"));
    const auto windowsBefore = QApplication::topLevelWidgets().size();
    keys(Qt::Key_Return, Qt::ControlModifier);
    keys(Qt::Key_Comma, Qt::ControlModifier);
    QTest::qWait(50);
    EXPECT_FALSE(state().queue().scanning());
    EXPECT_EQ(state().queue().batch().front().status, EntryStatus::queued);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
    EXPECT_TRUE(shell->showsConsentGate());
}

TEST_F(ShellTest, ControlReturnScansWhileIdleAndStopsWhileRunning) {
    server.setFallback([](const Received&) { return silent(); });
    // A host of each site's own: the scanner asks one host one thing at a time.
    catalog = smallCatalog(server.url(QStringLiteral("/")), true);
    prepare(true, false);
    open();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ravelin, osterby"));
    keys(Qt::Key_Return);
    ASSERT_EQ(handlesOf(state()), (QStringList{"ravelin", "osterby"}));
    EXPECT_FALSE(state().queue().scanning());

    // From the handle field, which has the focus after adding.
    keys(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(state().queue().scanning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 5; }, 5000));
    redrawn();
    shot(QStringLiteral("shell-scanning"));

    // And from an empty place of the layout.
    QTest::mouseClick(child<QWidget>(QStringLiteral("resultsHeader")), Qt::LeftButton,
                      Qt::NoModifier, QPoint(5, 5));
    keys(Qt::Key_Return, Qt::ControlModifier);
    // Stopped at once; the run ends once the stopped handle is remembered.
    EXPECT_EQ(state().queue().batch().front().status, EntryStatus::stopped);
    ASSERT_TRUE(waitIdle(state()));
    EXPECT_EQ(statusesOf(state()),
              (std::vector<EntryStatus>{EntryStatus::stopped, EntryStatus::queued}));
}

SettingsDialog* openSettings() {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* dialog = qobject_cast<SettingsDialog*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

TEST_F(ShellTest, ControlCommaAndTheGearOpenTheSettings) {
    prepare(true, false);
    open();
    keys(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return openSettings() != nullptr; }, 2000));
    openSettings()->reject();
    ASSERT_TRUE(QTest::qWaitFor([] { return openSettings() == nullptr; }, 2000));
    QTest::mouseClick(child<IconButton>(QStringLiteral("settingsButton")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return openSettings() != nullptr; }, 2000));
    openSettings()->reject();
}

TEST_F(ShellTest, LayoutStacksTheBarsAroundThreeColumns) {
    prepare(true, false);
    open();
    window->resize(1300, 800);
    QTest::qWait(20);
    const QWidget* top = child<QWidget>(QStringLiteral("topBar"));
    const QWidget* bottom = child<QWidget>(QStringLiteral("bottomBar"));
    const QWidget* results = child<QWidget>(QStringLiteral("resultsArea"));
    const QRect area = shell->rect();
    const auto in = [&](const QWidget* w) { return QRect(w->mapTo(shell, QPoint()), w->size()); };
    EXPECT_EQ(in(top).top(), 0);
    EXPECT_EQ(in(top).width(), area.width());
    EXPECT_EQ(in(bottom).bottom(), area.bottom());
    EXPECT_EQ(in(bottom).width(), area.width());
    // The body fills the height between the bars, less the two hairlines.
    EXPECT_EQ(in(results).top(), in(top).bottom() + 2);
    EXPECT_EQ(in(results).bottom(), in(bottom).top() - 2);
    // The results area takes the width the rail and the pane leave.
    EXPECT_GT(in(results).left(), 100);
    EXPECT_LT(in(results).right(), area.right() - 100);
    const int before = in(results).width();
    const QWidget* pane = child<QWidget>(QStringLiteral("detailPane"));
    EXPECT_EQ(pane->width(), DetailPane::paneWidth);
    // Narrower than the roomy width, the pane gives up part of what the window lost.
    window->resize(1100, 800);
    QTest::qWait(20);
    EXPECT_EQ(pane->width(), DetailPane::widthIn(shell->width()));
    EXPECT_LT(pane->width(), DetailPane::paneWidth);
    EXPECT_EQ(in(results).width(), before - 200 + (DetailPane::paneWidth - pane->width()));
}

TEST_F(ShellTest, ResultsArrivingFasterThanFramesRedrawOncePerFrame) {
    prepare(true, false);
    open(true);
    state().queue().addHandles(QStringLiteral("ravelin"));
    state().queue().scanQueue();
    redrawn();
    const std::shared_ptr<FakeStream> stream = scanner.last();
    ASSERT_NE(stream, nullptr);

    int notified = 0;
    state().addListener([&](const StateChange&) { ++notified; });
    const int before = shell->refreshCount();
    for (int i = 0; i < 200; ++i) {
        stream->deliver(std::size_t(i % 5), i % 2 ? Verdict::found : Verdict::notFound);
    }
    EXPECT_EQ(notified, 200);
    // Nothing redrew inside the burst; one redraw follows it within a frame or two.
    EXPECT_EQ(shell->refreshCount(), before);
    QTest::qWait(4 * Shell::frameMs);
    EXPECT_EQ(shell->refreshCount(), before + 1);
    EXPECT_EQ(child<QLabel>(QStringLiteral("scanStatus"))->text(),
              QStringLiteral("ravelin · 200 / 5 sites"));
}

// Tab goes through the window in reading order: the top bar, the rail with its rows, the
// results header, the table, and round to the handle field; every stop is a control with a
// name, none an empty container.
TEST_F(ShellTest, TabGoesThroughTheWindowInReadingOrder) {
    prepare(true, false);
    open();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ravelin, osterby"));
    keys(Qt::Key_Return);
    redrawn();
    auto* field = child<QLineEdit>(QStringLiteral("handleField"));
    ASSERT_EQ(QApplication::focusWidget(), field);

    QStringList stops;
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (focused == field) {
            break;
        }
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(focused);
        ASSERT_NE(node, nullptr);
        const QString name = node->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty())
            << focused->metaObject()->className() << " after " << stops.join(" | ").toStdString();
        stops << name;
    }
    ASSERT_EQ(QApplication::focusWidget(), field) << stops.join(" | ").toStdString();
    // The selected row offers its remove button right after it.
    const QStringList order = {"Settings",      "BATCH 2",    "@ravelin", "Remove from batch",
                               "@osterby",      "Scan batch", "All 0",    "Filter sites",
                               "All categories"};
    qsizetype last = -1;
    for (const QString& name : order) {
        const qsizetype at = stops.indexOf(name);
        EXPECT_GT(at, last) << name.toStdString() << " in " << stops.join(" | ").toStdString();
        last = std::max(last, at);
    }
}

TEST_F(ShellTest, RedrawsKeepTheHandleFieldsTextAndFocus) {
    prepare(true, false);
    open(true);
    auto* field = child<QLineEdit>(QStringLiteral("handleField"));
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(field, QStringLiteral("half-typed"));
    state().selection().setResultFilter(ResultFilter::found);
    state().selection().setCoreOnly(true);
    settings->setLanguage(QStringLiteral("zh"));
    redrawn();
    EXPECT_EQ(field->text(), QStringLiteral("half-typed"));
    EXPECT_EQ(field->cursorPosition(), 10);
    EXPECT_EQ(QApplication::focusWidget(), field);
    // The language changed underneath: the hint follows, the typed text stays.
    EXPECT_EQ(field->placeholderText(), QStringLiteral("输入用户名，或用逗号分隔粘贴一批"));
}

}  // namespace
}  // namespace tarnwick::test
