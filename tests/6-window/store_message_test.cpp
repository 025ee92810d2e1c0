#include "dialogs/panel_dialog.h"
#include "shell_fixture.h"

#include <QFile>

namespace tarnwick::test {
namespace {

bool dialogSays(PanelDialog* dialog, const QString& text) {
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->text() == text) {
            return true;
        }
    }
    return false;
}

// When the history and settings cannot be stored (here the configuration folder is a file,
// which no account's rights get past), the window still opens, says so once with the place and
// the system's reason, and goes on working with the values in memory.
TEST_F(ShellTest, SaysOnceThatTheHistoryCannotBeSaved) {
    for (const char* code : {"en", "zh", "ru"}) {
        SCOPED_TRACE(code);
        const bool zh = QLatin1String(code) == QLatin1String("zh");
        TearDown();
        const QString blocker = home.filePath(QStringLiteral("config-") + QLatin1String(code));
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        qputenv("XDG_CONFIG_HOME", blocker.toUtf8());
        settings = Settings::load();
        prepare(/*accepted=*/true, zh);
        settings->setLanguage(QLatin1String(code));
        open(/*fake=*/true);

        const QString path = blocker + "/Brackenfold/Tarnwick.conf";
        const QString expected = ShellTexts().storeProblem(path, "Not a directory");
        EXPECT_TRUE(expected.contains(path));
        ASSERT_TRUE(QTest::qWaitFor([] { return !openPanels().empty(); }, 2000));
        ASSERT_EQ(openPanels().size(), 1u);
        PanelDialog* dialog = openPanels().front();
        EXPECT_TRUE(dialogSays(dialog, expected));
        shotAsShown(QStringLiteral("store-problem"));
        dialog->finish(QVariant());
        ASSERT_TRUE(QTest::qWaitFor([] { return openPanels().empty(); }, 2000));

        // Later changes that cannot be stored either are not said again; they still apply.
        state().queue().addHandles("alice");
        state().history().remember([] {
            BatchEntry entry;
            entry.handle = "alice";
            entry.status = EntryStatus::done;
            entry.startedAt = nowMicros();
            entry.finishedAt = nowMicros();
            return entry;
        }());
        settings->setLanguage(QLatin1String(code) == QLatin1String("en") ? "zh" : "en");
        redrawn();
        QTest::qWait(100);
        EXPECT_TRUE(openPanels().empty());
        ASSERT_EQ(state().history().entries().size(), 1u);
        EXPECT_EQ(state().history().entries()[0].handle, "alice");
        qunsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
}  // namespace tarnwick::test
