// The bottom bar: idle and running forms, the issue count, the export buttons and the line that
// tells how an export went.

#include "shell_fixture.h"

#include "controls/push_button.h"
#include "controls/status_dot.h"
#include "controls/transient_line.h"
#include "dialogs/file_save_dialog.h"
#include "screens/shell/bottom_bar.h"
#include "texts_report.h"

#include <QDir>
#include <QFile>

namespace tarnwick::test {
namespace {

// Answers the save dialog with a fixed path, or cancels; records what it was asked.
class ScriptedSaveDialog : public SaveDialog {
public:
    // An empty answer plays the person who cancels; a path plays the one who picks a file.
    explicit ScriptedSaveDialog(std::optional<QString> answer) : answer(std::move(answer)) {}
    // Records the request at once but replies through a zero timer, so the reply comes from the
    // event loop after this call has returned. The lambda holds its own copies of the callback and
    // the path and does not need this object when it fires.
    void saveFileName(const QList<SaveTypeGroup>& groups, const QString& suggestedName,
                      Answer reply) override {
        asked = groups;
        suggested = suggestedName;
        QTimer::singleShot(0, [reply, path = answer] { reply(path); });
    }
    std::optional<QString> answer;
    QList<SaveTypeGroup> asked;
    QString suggested;
};

// Sets only the status and the delay; the other fields of the reply keep their defaults.
Reply delayed(int status, int ms) {
    Reply reply;
    reply.status = status;
    reply.headDelayMs = ms;
    return reply;
}

// The helpers look their widget up again at each call instead of keeping a pointer, because a test
// may take the window down and open another one, as the running-form test does for its second
// language.
class BottomBarTest : public ShellTest {
protected:
    QString status() { return child<QLabel>(QStringLiteral("scanStatus"))->text(); }
    // Hands out the label itself, since the tests ask for its visibility and its raw text with the
    // colour markup.
    QLabel* issues() { return child<QLabel>(QStringLiteral("issueCount")); }
    // The object name is put together from the format's file extension: "json" finds
    // "export-json".
    PushButton* exportButton(const char* format) {
        return child<PushButton>(QStringLiteral("export-") + QLatin1String(format));
    }
    // Found by its type alone, so this relies on the shell holding a single such line.
    TransientLine* line() { return shell->findChild<TransientLine*>(); }
};

// The first number follows the scan scope and the second does not: with 5 sites of which 2 are
// core, switching to core only turns "5 sites · 2 core" into "2 sites · 2 core".
TEST_F(BottomBarTest, IdleFormFollowsTheScanScope) {
    prepare(true, false);
    open();
    EXPECT_EQ(status(), QStringLiteral("5 sites · 2 core"));
    EXPECT_FALSE(child<StatusDot>(QStringLiteral("scanDot"))->isVisible());
    // Changed after the window is open, so this covers the update of a bar already on screen, not
    // only its first drawing. The text is read only after redrawn().
    state().queue().setScanCore(true);
    redrawn();
    EXPECT_EQ(status(), QStringLiteral("2 sites · 2 core"));
    settings->setLanguage(QStringLiteral("zh"));
    redrawn();
    EXPECT_EQ(status(), QStringLiteral("2 个站点 · 核心 2 个"));
    // Widening the scope again in Chinese shows that the numbers and the words change
    // independently.
    state().queue().setScanCore(false);
    redrawn();
    EXPECT_EQ(status(), QStringLiteral("5 个站点 · 核心 2 个"));
}

TEST_F(BottomBarTest, RunningFormCountsTheRunningHandlesSites) {
    // Two sites answer at once, the others only after a while.
    server.on(QStringLiteral("/alpha/ravelin"), delayed(200, 0));
    server.on(QStringLiteral("/bravo/ravelin"), delayed(404, 0));
    // The three remaining sites hold back for 1500 ms. During that time the count rests at 2 of 5,
    // long enough to read the label and take the picture.
    server.setFallback([](const Received&) { return delayed(404, 1500); });
    for (const bool zh : {false, true}) {
        prepare(true, zh);
        open();
        state().queue().addHandles(zh ? QStringLiteral("osterby") : QStringLiteral("ravelin"));
        if (zh) {
            // The quick routes for the second handle have to be in place before scanQueue() sends
            // the requests; otherwise the slow fallback would answer them and the count would not
            // rest at 2.
            server.on(QStringLiteral("/alpha/osterby"), delayed(200, 0));
            server.on(QStringLiteral("/bravo/osterby"), delayed(404, 0));
        }
        state().queue().scanQueue();
        // Waits for exactly 2. The slow answers cannot have arrived yet, so the count does not run
        // past the value being polled for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return state().queue().scannedSites() == 2; }, 5000));
        redrawn();
        EXPECT_EQ(status(), zh ? QStringLiteral("osterby · 2 / 5 个站点")
                               : QStringLiteral("ravelin · 2 / 5 sites"));
        EXPECT_TRUE(child<StatusDot>(QStringLiteral("scanDot"))->isVisible());
        shot(QStringLiteral("bottom-running"));
        // The slow sites finish after about 1.5 seconds; then the bar has to return to the idle
        // form by itself.
        ASSERT_TRUE(waitIdle(state(), 10000));
        redrawn();
        EXPECT_EQ(status(),
                  zh ? QStringLiteral("5 个站点 · 核心 2 个") : QStringLiteral("5 sites · 2 core"));
        // The window goes before the state it shows, and both go before the next pass prepares and
        // opens them anew.
        window.reset();
        appState.reset();
    }
}

TEST_F(BottomBarTest, IssueCountCoversTheWholeBatchInAmber) {
    prepare(true, false);
    open(true);
    // With no issues the label is hidden; it does not show a zero.
    EXPECT_FALSE(issues()->isVisible());
    state().queue().addHandles(QStringLiteral("ravelin, osterby"));
    state().queue().scanQueue();
    // Blocked and unclear count as issues, found does not, so ravelin brings 2. The failed site of
    // osterby below makes it 3.
    scanner.last()->deliver(0, Verdict::blocked);
    scanner.last()->deliver(1, Verdict::unclear);
    scanner.last()->deliver(2, Verdict::found);
    scanner.last()->close();
    // Closing the first stream lets the queue go on to osterby, but not at once. Until the second
    // stream exists, last() is still ravelin's, and the next verdict would go to the wrong handle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.streams.size() == 2; }, 2000));
    scanner.last()->deliver(0, Verdict::failed);
    scanner.last()->close();
    ASSERT_TRUE(waitIdle(state()));
    // ravelin stays selected; the bar still counts osterby's issue.
    ASSERT_EQ(state().selection().selectedHandle(),
              std::optional<QString>(QStringLiteral("ravelin")));
    redrawn();
    ASSERT_TRUE(issues()->isVisible());
    EXPECT_NE(findNode(nodes(), QStringLiteral("3 Issues")), nullptr);
    // The colour is looked for as its #rrggbb name inside the label's markup; the caption itself
    // is checked through the accessibility tree above.
    EXPECT_TRUE(issues()->text().contains(paletteColor(PaletteRole::amber).name()));
    shot(QStringLiteral("bottom-issues"));
    settings->setLanguage(QStringLiteral("zh"));
    redrawn();
    EXPECT_NE(findNode(nodes(), QStringLiteral("3 异常")), nullptr);
}

TEST_F(BottomBarTest, ExportButtonsOnlyWithResults) {
    prepare(true, false);
    open(true);
    // Gives one entry per format, in the order of the table. A button missing from the tree is a
    // null entry, so the loops below assert each pointer before reading its state.
    const auto exportNodes = [&] {
        std::vector<const Node*> found;
        // Static because the returned pointers point into it and must outlive the call. The next
        // call replaces the nodes, so a result holds only until then.
        static std::vector<Node> shown;
        shown = nodes();
        // Every format of the table has its button, named as the save dialog names its files.
        for (const ExportFormat format : allExportFormats) {
            EXPECT_NE(exportButton(exportExtension(format).toLatin1().constData()), nullptr)
                << exportExtension(format).toStdString();
            found.push_back(findNode(shown, ReportTexts().fileType(format), QAccessible::Button));
        }
        return found;
    };
    EXPECT_NE(findNode(nodes(), QStringLiteral("Export")), nullptr);
    EXPECT_EQ(exportNodes().size(), allExportFormats.size());
    for (const Node* node : exportNodes()) {
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->state.disabled);
    }
    // Handles without results are not enough.
    state().queue().addHandles(QStringLiteral("ravelin"));
    redrawn();
    EXPECT_FALSE(exportButton("csv")->isEnabled());
    // A single verdict is enough: the stream is still open here, so exporting is possible while
    // the scan runs.
    state().queue().scanQueue();
    scanner.last()->deliver(0, Verdict::found);
    redrawn();
    for (const Node* node : exportNodes()) {
        ASSERT_NE(node, nullptr);
        EXPECT_FALSE(node->state.disabled);
    }
    settings->setLanguage(QStringLiteral("zh"));
    redrawn();
    EXPECT_NE(findNode(nodes(), QStringLiteral("HTML 报告"), QAccessible::Button), nullptr);
    EXPECT_NE(findNode(nodes(), QStringLiteral("导出")), nullptr);
}

// One outcome of an export: the language, what the dialog answers and what the line then says. An
// empty optional as the answer means that the dialog was cancelled.
struct ExportCase {
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores, and of the screenshot's name.
    const char* name;
    const char* language;
    std::optional<QString> answer;  // relative to a temporary folder, which is the current one
    QString line;                   // with {dir} for that folder; empty: no line
};

class ExportTest : public BottomBarTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ExportTest, TellsWhereTheFileWentOrWhyNot) {
    const ExportCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The current folder belongs to the whole process, so it is remembered here and put back at
    // the end.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // Read back after the change instead of taken from dir.path(): where the temporary path leads
    // through a symbolic link, the system may report the resolved one, and the line is compared
    // with that.
    const QString base = QDir::current().absolutePath();

    prepare(true, false);
    // Set before the window opens; prepare() takes only a bool for the language, which has no room
    // for Russian.
    settings->setLanguage(QLatin1String(c.language));
    open(true);
    auto dialog = std::make_shared<ScriptedSaveDialog>(c.answer);
    // Has to be in place before the click. The test keeps its own share of the dialog to read the
    // suggested name afterwards.
    shell->findChild<BottomBar*>()->setSaveDialog(dialog);
    state().queue().addHandles(QStringLiteral("ravelin"));
    state().queue().scanQueue();
    scanner.last()->deliver(0, Verdict::found);
    scanner.last()->close();
    ASSERT_TRUE(waitIdle(state()));
    redrawn();

    QTest::mouseClick(exportButton("json"), Qt::LeftButton);
    if (c.line.isEmpty()) {
        // Nothing signals that a line did not appear, so the event loop gets 100 ms to deliver the
        // dialog's reply first.
        QTest::qWait(100);
        EXPECT_FALSE(line()->isVisible());
    } else {
        ASSERT_TRUE(QTest::qWaitFor([&] { return line()->isVisible(); }, 3000));
        // Works on a copy, as replace() changes the string in place. With /tmp/x as the folder,
        // "Saved to {dir}/report.json" becomes "Saved to /tmp/x/report.json"; the failure texts
        // have no {dir} and stay as they are.
        const QString expected = QString(c.line).replace(QStringLiteral("{dir}"), base);
        const QString shown = line()->text();
        if (c.answer && c.answer->startsWith(QStringLiteral("missing/"))) {
            // The reason follows the fixed start.
            EXPECT_TRUE(shown.startsWith(expected)) << shown.toStdString();
            // The folder "missing" does not exist, so writing fails. The wording of the reason is
            // left open; it only has to be there.
            EXPECT_GT(shown.size(), expected.size());
        } else {
            EXPECT_EQ(shown, expected);
        }
        // A label on the tree while it shows.
        EXPECT_NE(findNode(nodes(), shown, QAccessible::StaticText), nullptr);
        shotAsShown(QStringLiteral("export-") + QString::fromLatin1(c.name));
    }
    // Checked for a cancelled dialog too, since the name is suggested before any answer.
    EXPECT_TRUE(dialog->suggested.startsWith(QStringLiteral("tarnwick-ravelin-")));
    // Holds for the saved cases in the three languages. The case with control characters writes
    // under another name, and the failure texts do not contain this one.
    if (c.answer && c.line.contains(QStringLiteral("report.json"))) {
        QFile written(base + QStringLiteral("/report.json"));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().contains("ravelin"));
    }
    QDir::setCurrent(previous);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ExportTest,
    ::testing::Values(
        // A relative answer is written under the current folder; the line shows it absolute.
        ExportCase{"saved", "en", QStringLiteral("report.json"), "Saved to {dir}/report.json"},
        ExportCase{"saved_zh", "zh", QStringLiteral("report.json"), "已保存到 {dir}/report.json"},
        ExportCase{"saved_ru", "ru", QStringLiteral("report.json"),
                   "Сохранено в {dir}/report.json"},
        // A line feed of a file name stays on the one line, escaped.
        ExportCase{"control_in_name", "en", QStringLiteral("two\nlines\u202e.json"),
                   "Saved to {dir}/two\\x0alines\\u202e.json"},
        ExportCase{"cancelled", "en", std::nullopt, ""},
        ExportCase{"failed", "en", QStringLiteral("missing/folder/report.json"),
                   "Could not save the file: "},
        ExportCase{"failed_zh", "zh", QStringLiteral("missing/folder/report.json"),
                   "无法保存文件："},
        ExportCase{"failed_ru", "ru", QStringLiteral("missing/folder/report.json"),
                   "Не удалось сохранить файл: "}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarnwick::test
