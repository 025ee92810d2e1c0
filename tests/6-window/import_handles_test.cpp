// Handles imported from a text file into the batch: by the button beside the handle field, the
// field's menu and a file dropped on the field, with the skipped entries named by their lines and
// unusable files said plainly.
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

namespace tarnwick::test {
namespace {

class ImportHandlesTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(files.isValid());
        prepare(true, false);
        open(true);
        bar = shell->findChild<TopBar*>();
        ASSERT_NE(bar, nullptr);
    }

    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    // What the open message says, then closes it.
    QStringList closeMessage() {
        PanelDialog* dialog = openPanel();
        if (dialog == nullptr) {
            return {};
        }
        const QStringList shown = namesOf(visibleNodes(dialog));
        dialog->reject();
        EXPECT_TRUE(QTest::qWaitFor([] { return openPanel() == nullptr; }, 2000));
        return shown;
    }

    QTemporaryDir files;
    TopBar* bar = nullptr;
};

TEST_F(ImportHandlesTest, TheButtonAddsTheFilesHandlesAndNamesTheSkippedOnes) {
    const QString path = file("list.txt", "# team\r\nann\nbob, carl\n\nnot valid!\nann\n");
    int asked = 0;
    bar->setFileChooser([&](QWidget*, std::function<void(QString)> chosen) {
        ++asked;
        chosen(path);
    });
    IconButton* button = bar->importButton();
    EXPECT_EQ(button->toolTip(), QStringLiteral("Import handles…"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(handlesOf(state()), QStringList({"ann", "bob", "carl"}));
    EXPECT_FALSE(state().queue().scanning());
    EXPECT_TRUE(bar->field()->text().isEmpty());
    shot(QStringLiteral("import-skipped"));
    const QStringList shown = closeMessage();
    EXPECT_TRUE(shown.contains(QStringLiteral(
        "Use letters, numbers, dots, dashes or underscores, up to 64 characters: not valid! "
        "(line 5)")))
        << shown.join("|").toStdString();

    // A choice given up imports nothing.
    bar->setFileChooser([](QWidget*, std::function<void(QString)> chosen) { chosen({}); });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(handlesOf(state()).size(), 3);
    EXPECT_EQ(openPanel(), nullptr);
}

TEST_F(ImportHandlesTest, TheFieldsMenuOffersTheImport) {
    const QString path = file("one.txt", "dora\n");
    bar->setFileChooser([&](QWidget*, std::function<void(QString)> chosen) { chosen(path); });
    Q_EMIT bar->field()->customContextMenuRequested(QPoint(5, 5));
    QMenu* menu = nullptr;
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
    EXPECT_EQ(handlesOf(state()).size(), 2);
}

TEST_F(ImportHandlesTest, AFileThatCannotBeUsedIsSaidAndAddsNothing) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString said;
    };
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
    EXPECT_TRUE(missing.filter(QStringLiteral("Could not read missing.txt: ")).size() == 1)
        << missing.join("|").toStdString();
    EXPECT_TRUE(handlesOf(state()).isEmpty());
}

}  // namespace
}  // namespace tarnwick::test
