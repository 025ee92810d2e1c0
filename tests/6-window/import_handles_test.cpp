// Handles imported from a text file into the batch: by the button beside the handle field, the
// field's menu and a file dropped on the field, with the skipped entries named by their lines and
// unusable files said plainly, at once.
#include "shell_fixture.h"

#include "controls/icon_button.h"
#include "dialogs/panel_dialog.h"
#include "screens/shell/top_bar.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace tarnwick::test {
namespace {

// Each test starts with an open shell, its top bar and a temporary folder for the files to import.
class ImportHandlesTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(files.isValid());
        prepare(true, false);
        open(true);
        // Can be looked up only after the shell has been opened. The bar belongs to the shell, so
        // the pointer is not deleted here.
        bar = shell->findChild<TopBar*>();
        ASSERT_NE(bar, nullptr);
    }

    // The bytes are written as given, with no change of line ends. The file is closed when the
    // function returns, so its content is complete by the time a test imports it.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    // What the open message says, then closes it.
    QStringList closeMessage() {
        // Without an open message the result is an empty list, so the caller's search fails with a
        // readable text and nothing is dereferenced.
        PanelDialog* dialog = openPanel();
        if (dialog == nullptr) {
            return {};
        }
        // The texts are read before closing, because the dialog does not outlive it for long.
        const QStringList shown = namesOf(visibleNodes(dialog));
        dialog->reject();
        // Waits until the message is gone, so that the next call cannot pick up an old one.
        EXPECT_TRUE(QTest::qWaitFor([] { return openPanel() == nullptr; }, 2000));
        return shown;
    }

    QTemporaryDir files;
    TopBar* bar = nullptr;
};

TEST_F(ImportHandlesTest, TheButtonAddsTheFilesHandlesAndNamesTheSkippedOnes) {
    const QString path = file("list.txt", "# team\r\nann\nbob, carl\n\nnot valid!\nann\n");
    int asked = 0;
    // Takes the place of the system's file picker and answers immediately, so the import is
    // finished when the click returns.
    bar->setFileChooser([&](QWidget*, std::function<void(QString)> chosen) {
        ++asked;
        chosen(path);
    });
    IconButton* button = bar->importButton();
    EXPECT_EQ(button->toolTip(), QStringLiteral("Import handles…"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(handlesOf(state()), QStringList({"ann", "bob", "carl"}));
    // An import only fills the batch; starting the scan is left to the person.
    EXPECT_FALSE(state().queue().scanning());
    EXPECT_TRUE(bar->field()->text().isEmpty());
    // Has to come before the message is closed, or it would not be in the picture.
    shot(QStringLiteral("import-skipped"));
    const QStringList shown = closeMessage();
    EXPECT_TRUE(shown.contains(QStringLiteral(
        "Use letters, numbers, dots, dashes or underscores, up to 64 characters: not valid! "
        "(line 5)")))
        << shown.join("|").toStdString();

    // A choice given up imports nothing.
    bar->setFileChooser([](QWidget*, std::function<void(QString)> chosen) { chosen({}); });
    // The chooser now hands over an empty path, which means that no file was picked: no fourth
    // handle and no message.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(handlesOf(state()).size(), 3);
    EXPECT_EQ(openPanel(), nullptr);
}

TEST_F(ImportHandlesTest, TheFieldsMenuOffersTheImport) {
    const QString path = file("one.txt", "dora\n");
    bar->setFileChooser([&](QWidget*, std::function<void(QString)> chosen) { chosen(path); });
    // The signal is sent directly, so the test needs no real right click.
    Q_EMIT bar->field()->customContextMenuRequested(QPoint(5, 5));
    QMenu* menu = nullptr;
    // A menu is a window of its own and not a child of the field, so it is searched for among the
    // visible top-level widgets.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<QMenu*>(widget); found && found->isVisible()) {
                    menu = found;
                }
            }
            return menu != nullptr;
        },
        2000));
    // Found by object name, which does not change with the language as the caption does.
    auto* import = menu->findChild<QAction*>(QStringLiteral("importAction"));
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->text(), QStringLiteral("Import handles…"));
    // The field's own entries stay.
    EXPECT_GT(menu->actions().size(), 3);
    import->trigger();
    menu->close();
    EXPECT_EQ(handlesOf(state()), QStringList({"dora"}));
}

TEST_F(ImportHandlesTest, AFileDroppedOnTheFieldIsImportedAndDroppedTextStaysText) {
    const QString path = file("dropped.csv", "erin,frank\n");
    // Sends the enter event before the drop, as a real drag does. The events do not own the data,
    // so it is deleted here; an import must therefore take what it needs during the drop. The
    // short wait lets any queued work run before the checks.
    const auto drop = [&](QMimeData* data) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar->field(), &enter);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar->field(), &dropped);
        delete data;
        QTest::qWait(20);
    };
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    drop(data);
    EXPECT_EQ(handlesOf(state()), QStringList({"erin", "frank"}));
    EXPECT_TRUE(bar->field()->text().isEmpty());

    auto* text = new QMimeData;
    text->setText(QStringLiteral("gina"));
    drop(text);
    EXPECT_EQ(bar->field()->text(), QStringLiteral("gina"));
    // Still the two handles from the file: dropped text goes into the field and not into the
    // batch.
    EXPECT_EQ(handlesOf(state()).size(), 2);
}

TEST_F(ImportHandlesTest, AFileThatCannotBeUsedIsSaidAndAddsNothing) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString said;
    };
    // The length 7 is given because a plain string would end at the zero byte after "ann". In the
    // second file the byte E9 is followed by a line end, which is not valid UTF-8. The last file
    // is 10,485,761 bytes, one more than the limit of 10 times 1024 times 1024.
    const std::vector<Case> cases = {
        {"binary.txt", QByteArray("ann\0bob", 7), "binary.txt is not a UTF-8 text file."},
        {"latin1.txt", "caf\xe9\n", "latin1.txt is not a UTF-8 text file."},
        {"empty.txt", "# nothing here\n\n", "empty.txt holds no valid handle."},
        {"huge.txt", QByteArray(10 * 1024 * 1024 + 1, 'a'),
         "huge.txt is larger than 10 MB, too large for a list of handles."},
    };
    for (const Case& c : cases) {
        bar->importFile(file(c.name, c.bytes));
        const QStringList shown = closeMessage();
        EXPECT_TRUE(shown.contains(c.said)) << c.name << ": " << shown.join("|").toStdString();
    }
    bar->importFile(files.filePath("missing.txt"));
    const QStringList missing = closeMessage();
    // Only the start is compared, as the reason after the colon comes from the system and may
    // differ.
    EXPECT_TRUE(missing.filter(QStringLiteral("Could not read missing.txt: ")).size() == 1)
        << missing.join("|").toStdString();
    // Covers all cases together: even the ann in front of the zero byte must not have been added.
    EXPECT_TRUE(handlesOf(state()).isEmpty());
}

TEST_F(ImportHandlesTest, ManySkippedEntriesAreNamedShortAndCounted) {
    // Thirteen entries that are not handles, the second a 300-character line.
    QByteArray bytes = "ann\nfirst!\n" + QByteArray(300, '%') + "\n";
    for (int i = 3; i <= 13; ++i) {
        bytes += "bad!" + QByteArray::number(i) + "\n";
    }
    const QString many = file("many.txt", bytes);
    bar->importFile(many);
    EXPECT_EQ(handlesOf(state()), QStringList({"ann"}));
    shotAsShown(QStringLiteral("import-skipped-many"));
    const QStringList shown = closeMessage();
    // Ten entries are named: first!, the long line cut to 40 characters with an ellipsis, and
    // bad!3 to bad!10. The remaining three are only counted.
    const QString expected =
        "Use letters, numbers, dots, dashes or underscores, up to 64 characters: first! (line "
        "2), " +
        QString(40, '%') + QChar(0x2026) +
        " (line 3), bad!3 (line 4), bad!4 (line 5), bad!5 (line 6), bad!6 (line 7), bad!7 (line "
        "8), "
        "bad!8 (line 9), bad!9 (line 10), bad!10 (line 11), and 3 more";
    EXPECT_TRUE(shown.contains(expected)) << shown.join("|").toStdString();

    const std::vector<std::pair<QString, QString>> translated = {
        {"zh", QString::fromUtf8("bad!10（第 11 行），另有 3 项")},
        {"ru", QString::fromUtf8("bad!10 (строка 11) и ещё 3")},
    };
    // The same file is imported again in each language. Comparing the end is enough, since it
    // holds the translated line number and the count.
    for (const auto& [language, ending] : translated) {
        settings->setLanguage(language);
        bar->importFile(many);
        shotAsShown(QStringLiteral("import-skipped-many"));
        const QStringList message = closeMessage();
        EXPECT_EQ(message.filter(ending).size(), 1) << message.join("|").toStdString();
    }
}

TEST_F(ImportHandlesTest, AnythingButARegularFileIsRefusedAtOnce) {
    const QString folder = files.filePath("folder.txt");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString pipe = files.filePath("pipe.txt");
    // Opening a pipe to read blocks until someone opens it to write, so an import that tried would
    // hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Should the import open the pipe, a writer ends its wait with nothing, and says so.
    std::atomic<bool> stop = false;
    // Shared with the thread, therefore atomic.
    std::atomic<bool> opened = false;
    // Opening for writing without blocking fails as long as nobody reads the pipe, so success
    // means that the import has opened it. Closing at once gives that reader an end of file. The
    // loop gives up after 400 tries of 10 ms, about 4 seconds.
    std::thread writer([&] {
        for (int i = 0; i < 400 && !stop; ++i) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                opened = true;
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    struct Case {
        QString path;
        QString said;
    };
    // The device would deliver zero bytes without end, so neither reading to the end nor asking
    // for a size first would do. Each message uses just the last part of the path, as "zero" for
    // "/dev/zero".
    const std::vector<Case> cases = {
        {folder, "folder.txt is not a regular file: only a text file's handles can be imported."},
        {pipe, "pipe.txt is not a regular file: only a text file's handles can be imported."},
        {"/dev/zero", "zero is not a regular file: only a text file's handles can be imported."},
    };
    // No assertion that leaves the test may stand between the start of the thread and its join,
    // since destroying a running thread object ends the program.
    for (const Case& c : cases) {
        bar->importFile(c.path);
        const QStringList shown = closeMessage();
        EXPECT_TRUE(shown.contains(c.said))
            << c.path.toStdString() << ": " << shown.join("|").toStdString();
    }
    // Set before the join, so the thread stops after its current pause and not after all its
    // tries.
    stop = true;
    writer.join();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(handlesOf(state()).isEmpty());

    // The writer has ended by now, so only refusing the pipe unopened keeps these imports from
    // blocking. The file name is the part that is the same in all three languages.
    for (const char* language : {"en", "zh", "ru"}) {
        settings->setLanguage(QString::fromLatin1(language));
        bar->importFile(pipe);
        shotAsShown(QStringLiteral("import-not-regular"));
        EXPECT_EQ(closeMessage().filter(QStringLiteral("pipe.txt")).size(), 1) << language;
    }
}

}  // namespace
}  // namespace tarnwick::test
