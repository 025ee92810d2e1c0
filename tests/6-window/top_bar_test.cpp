// The top bar: submitting the handle field, the add button, the invalid-handles notice with the
// focus coming back, the catalogue counts and how they follow the chosen regions.

#include "shell_fixture.h"

#include "controls/choice_chip.h"
#include "controls/icon_button.h"
#include "controls/toggle_switch.h"
#include "dialogs/panel_dialog.h"
#include "screens/rail/batch_rail.h"
#include "screens/settings/settings_dialog.h"
#include "screens/settings/settings_rail_item.h"
#include "screens/settings/settings_sites.h"
#include "screens/shell/top_bar.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>

namespace tarnwick::test {
namespace {

// Opens the shell with the use accepted and the texts in English, and keeps the two controls the
// tests work with. Both belong to the window, so the pointers hold only as long as it does.
class TopBarTest : public ShellTest {
protected:
    // The order matters: the base prepares the surroundings, prepare and open build the window on
    // them, and only then can the controls be found by their object names.
    void SetUp() override {
        ShellTest::SetUp();
        prepare(true, false);
        open(true);
        field = child<QLineEdit>(QStringLiteral("handleField"));
        add = child<IconButton>(QStringLiteral("addButton"));
    }

    // Replaces what the field holds, using real key presses, so that the bar reacts as it does to
    // a user.
    void type(const QString& text) {
        field->clear();
        QTest::keyClicks(field, text);
    }

    // Goes through the clipboard and Ctrl+V. Unlike type() it does not clear the field: the text
    // goes in at the cursor, which the tests of the length limit depend on.
    void paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }

    QLineEdit* field = nullptr;
    IconButton* add = nullptr;
};

// One submission of the field: what is there before, what is typed and how it is sent, then the
// expected state.
struct SubmitCase {
    const char* name;
    QString before;  // already in the batch
    QString typed;
    bool byButton;
    // The whole batch afterwards, in order, including the handles that were there before.
    QStringList batch;
    // Empty once at least one handle was added; otherwise the typed text, unchanged to the last
    // space.
    QString fieldAfter;
    // The first handle that was new, or nothing if none was. For " ravelin , tarn " with ravelin
    // already in the batch, that is tarn.
    std::optional<QString> selected;
};

class SubmitTest : public TopBarTest, public ::testing::WithParamInterface<SubmitCase> {};

// Return and the button must have the same effect. Repeats are recognised regardless of case and a
// semicolon separates like a comma, so "Ravelin; osterby" adds nothing to a batch of ravelin and
// osterby.
TEST_P(SubmitTest, AddsTheValidHandlesWithoutScanning) {
    const SubmitCase& c = GetParam();
    if (!c.before.isEmpty()) {
        state().queue().addHandles(c.before);
        // Adding handles selects one of them. Without this reset the check below could see the
        // selection left by the preparation instead of the one made by the submission.
        state().selection().selectHandle(std::nullopt);
    }
    type(c.typed);
    if (c.byButton) {
        QTest::mouseClick(add, Qt::LeftButton);
    } else {
        QTest::keyClick(field, Qt::Key_Return);
    }
    EXPECT_EQ(handlesOf(state()), c.batch);
    EXPECT_EQ(field->text(), c.fieldAfter);
    EXPECT_EQ(state().selection().selectedHandle(), c.selected);
    EXPECT_FALSE(state().queue().scanning());
    EXPECT_EQ(openPanel(), nullptr);
    // Holds for the button too: after a mouse click on it the next handle can be typed straight
    // away.
    EXPECT_EQ(QApplication::focusWidget(), field);
    for (const BatchEntry& entry : state().queue().batch()) {
        EXPECT_EQ(entry.status, EntryStatus::queued);
    }
}

// The last argument names each test after its case, so the names must be unique and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubmitTest,
    ::testing::Values(
        SubmitCase{
            "TwoNewByReturn", "", "ravelin, osterby", false, {"ravelin", "osterby"}, "", "ravelin"},
        SubmitCase{
            "TwoNewByButton", "", "ravelin, osterby", true, {"ravelin", "osterby"}, "", "ravelin"},
        // Nothing added: the text stays for the user to change.
        SubmitCase{"OnlyRepeats",
                   "ravelin, osterby",
                   "Ravelin; osterby",
                   false,
                   {"ravelin", "osterby"},
                   "Ravelin; osterby",
                   std::nullopt},
        SubmitCase{"OneNewAmongRepeats",
                   "ravelin",
                   " ravelin , tarn ",
                   false,
                   {"ravelin", "tarn"},
                   "",
                   "tarn"},
        SubmitCase{"OnlySpaces", "", "   ", false, {}, "   ", std::nullopt}),
    [](const auto& info) { return info.param.name; });

// The text is split at the commas, not at spaces, so "bad handle!" and "@x y" are each one part
// and fail as a whole. The notice lists the second as "x y", without its leading @. The valid
// parts are added all the same, and the field is emptied.
TEST_F(TopBarTest, InvalidPartsShowTheNoticeAndTheFocusComesBack) {
    type(QStringLiteral("ravelin, bad handle!, osterby, @x y"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(handlesOf(state()), (QStringList{"ravelin", "osterby"}));
    EXPECT_EQ(field->text(), QString());

    PanelDialog* dialog = openPanel();
    ASSERT_NE(dialog, nullptr);
    const QStringList shown = namesOf(visibleNodes(dialog));
    EXPECT_TRUE(shown.contains(QStringLiteral("Some entries were skipped")))
        << shown.join("|").toStdString();
    EXPECT_TRUE(shown.contains(
        QStringLiteral("Use letters, numbers, dots, dashes or underscores, up to 64 characters: "
                       "bad handle!, x y")))
        << shown.join("|").toStdString();
    shot(QStringLiteral("invalid-handles"));

    // The key goes to whichever widget has the focus, as on a real keyboard, and to the dialog if
    // none has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog,
                    Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return openPanel() == nullptr; }, 2000));
    // Waited for separately, as the focus may return a little later than the dialog disappears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 2000));
    // The field takes typing again at once.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("next"));
    EXPECT_EQ(field->text(), QStringLiteral("next"));
}

TEST_F(TopBarTest, APasteOfThousandsOfHandlesIsAddedWhole) {
    QStringList handles;
    for (int i = 1; i <= 5000; ++i) {
        handles << QStringLiteral("member%1").arg(i);
    }
    const QString list = handles.join(QStringLiteral(", "));
    // 32767 is the length a QLineEdit allows by default. The list has 58,891 characters: 48,893 in
    // the handles and 9,998 in the 4,999 separators. A field left at the default would cut it.
    ASSERT_GT(list.size(), 32767);  // the toolkit's own limit of a field
    paste(list);
    EXPECT_EQ(field->text(), list);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(handlesOf(state()), handles);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(openPanel(), nullptr);
}

// A text that does not fit is refused as a whole, not cut: the field, the batch and the cursor
// stay as if it had never come, and a notice gives the reason.
TEST_F(TopBarTest, TextPastTheLimitAddsNothingAndSaysWhy) {
    const QString typed = QStringLiteral("ravelin, osterby");
    type(typed);
    // Between "ravelin" and the comma, away from both ends, so that a cursor moved by the refusal
    // would be noticed.
    field->setCursorPosition(7);
    // What still fits beside the 16 characters already typed.
    const int room = TopBar::maxFieldLength - int(typed.size());
    // A list of short handles whose cut would leave a handle nobody typed at its end.
    const auto list = [](int length) {
        // Starts with a separator, so that the first handle does not run into the text before it.
        QString text = QStringLiteral(", ");
        for (int i = 0; text.size() < length; ++i) {
            text += QStringLiteral("member%1, ").arg(i);
        }
        // The loop goes past the wanted length, and the cut brings it back exactly; this is what
        // makes room + 1 too long by a single character.
        return text.left(length);
    };

    struct Case {
        const char* how;
        int cursorAfter;  // where the cursor was before the text came
        std::function<void(const QString&)> insert;
    };
    // The cursor position for the drop is worked out here, while the field holds the typed text,
    // since it depends on which letter lies under the point.
    const std::vector<Case> ways = {
        {"paste", 7, [&](const QString& text) { paste(text); }},
        // A drop first moves the cursor to where it lands.
        {"drop", field->cursorPositionAt(QPoint(5, 5)),
         [&](const QString& text) {
             // The events do not take over the data, so it has to live until both have been
             // handled and is deleted here. The enter event comes first, as in a real drag.
             auto* data = new QMimeData;
             data->setText(text);
             QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton,
                                   Qt::NoModifier);
             QApplication::sendEvent(field, &enter);
             QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(field, &drop);
             delete data;
         }},
    };
    for (const Case& way : ways) {
        SCOPED_TRACE(way.how);
        // One character more than fits.
        way.insert(list(room + 1));
        EXPECT_EQ(field->text(), typed);
        // The batch is empty because "ravelin, osterby" was typed but never submitted.
        EXPECT_EQ(handlesOf(state()), QStringList());
        PanelDialog* dialog = openPanel();
        ASSERT_NE(dialog, nullptr);
        const QStringList shown = namesOf(visibleNodes(dialog));
        EXPECT_TRUE(shown.contains(QStringLiteral(
            "Nothing was added: the handle field takes at most 500,000 characters, and this text "
            "is longer. Add the list in parts.")))
            << shown.join("|").toStdString();
        shot(QStringLiteral("field-too-long"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog,
                        Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([] { return openPanel() == nullptr; }, 2000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 2000));
        // Checked after the focus has returned, so that the return itself must not move the cursor
        // or leave it at the end.
        EXPECT_EQ(field->cursorPosition(), way.cursorAfter);
    }

    // Exactly at the limit the text is kept whole.
    field->setCursorPosition(int(typed.size()));
    // The same kind of list, one character shorter and put at the end, is accepted without a
    // notice, which pins the limit from both sides.
    paste(list(room));
    EXPECT_EQ(field->text().size(), TopBar::maxFieldLength);
    EXPECT_EQ(openPanel(), nullptr);
}

// The state is checked twice, on the widget and on the node that accessibility tools read, as the
// two could drift apart.
TEST_F(TopBarTest, AddButtonIsEnabledOnlyWithTextOtherThanSpaces) {
    // A copy: the node list that findNode looks into is gone after the call.
    const auto addNode = [&]() -> std::optional<Node> {
        const std::vector<Node> all = nodes();
        const Node* node = findNode(all, QStringLiteral("Add"));
        return node ? std::optional<Node>(*node) : std::nullopt;
    };
    ASSERT_TRUE(addNode().has_value());
    // The field is still empty here, so the button starts out disabled.
    EXPECT_TRUE(addNode()->state.disabled);
    type(QStringLiteral("   "));
    EXPECT_FALSE(add->isEnabled());
    EXPECT_TRUE(addNode()->state.disabled);
    EXPECT_EQ(add->shownGlyphColor(), paletteColor(PaletteRole::faint));
    // A click on the disabled button does nothing.
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(field->text(), QStringLiteral("   "));
    // A single letter is enough, even after a leading space.
    type(QStringLiteral(" a"));
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(addNode()->state.disabled);
    EXPECT_EQ(add->shownGlyphColor(), paletteColor(PaletteRole::accent));
}

// The border belongs to the box around the field, which has to take on the focus of the field
// inside it.
TEST_F(TopBarTest, TheBoxBorderFollowsTheFieldsFocus) {
    auto* box = shell->findChild<HandleBox*>();
    ASSERT_NE(box, nullptr);
    // The field has the focus as soon as the window opens, without a click.
    EXPECT_TRUE(box->focused());
    // The click lands near the header's corner, outside the field, and must take the focus away
    // from it.
    QTest::mouseClick(child<QWidget>(QStringLiteral("resultsHeader")), Qt::LeftButton,
                      Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(field->hasFocus());
    EXPECT_FALSE(box->focused());
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_TRUE(box->focused());
}

// Looks the texts up as accessible names, in some places together with the role, so a text drawn
// on screen but missing from the accessible tree would fail.
TEST_F(TopBarTest, NamesAndCountsInBothLanguages) {
    const std::vector<Node> en = nodes();
    EXPECT_NE(findNode(en, QStringLiteral("Add a handle, or paste a list separated by commas"),
                       QAccessible::EditableText),
              nullptr);
    EXPECT_NE(findNode(en, QStringLiteral("Settings"), QAccessible::Button), nullptr);
    EXPECT_NE(findNode(en, QStringLiteral("5 sites · 2 core")), nullptr);
    EXPECT_NE(findNode(en, QStringLiteral("TARNWICK")), nullptr);
    EXPECT_NE(findNode(en, QStringLiteral("PUBLIC HANDLE INDEX")), nullptr);
    shot(QStringLiteral("main-empty"));

    settings->setLanguage(QStringLiteral("zh"));
    // The nodes are read again only after the redraw; those collected above describe the English
    // window.
    redrawn();
    const std::vector<Node> zh = nodes();
    EXPECT_NE(
        findNode(zh, QStringLiteral("输入用户名，或用逗号分隔粘贴一批"), QAccessible::EditableText),
        nullptr);
    EXPECT_NE(findNode(zh, QStringLiteral("添加"), QAccessible::Button), nullptr);
    EXPECT_NE(findNode(zh, QStringLiteral("设置"), QAccessible::Button), nullptr);
    EXPECT_NE(findNode(zh, QStringLiteral("5 个站点 · 核心 2 个")), nullptr);
    EXPECT_NE(findNode(zh, QStringLiteral("公开用户名索引")), nullptr);
    shot(QStringLiteral("main-empty"));
}

// Two global sites (one core), two Chinese, one Russian and Belarusian.
class TopBarRegionsTest : public ShellTest {
protected:
    // The catalogue is replaced after the base has set up its own and before prepare. The window
    // is not opened here, because the test first chooses the regions it starts with.
    void SetUp() override {
        ShellTest::SetUp();
        catalog = SiteCatalog::decode(QByteArray(R"({
  "categories": [{"id": "social", "name": "Social", "nameZh": "社交"}],
  "sites": [
    {"id": "g1", "name": "G1", "category": "social", "core": true,
     "url": "https://g1.example/{}", "errorType": "status_code"},
    {"id": "g2", "name": "G2", "category": "social", "url": "https://g2.example/{}",
     "errorType": "status_code"},
    {"id": "cn1", "name": "CN1", "category": "social", "url": "https://cn1.example/{}",
     "errorType": "status_code", "regions": ["cn"]},
    {"id": "cn2", "name": "CN2", "category": "social", "url": "https://cn2.example/{}",
     "errorType": "status_code", "regions": ["cn"]},
    {"id": "ru1", "name": "RU1", "category": "social", "url": "https://ru1.example/{}",
     "errorType": "status_code", "regions": ["ru", "by"]}
  ]
})"));
        prepare(true, false);
    }

    QString topCounts() { return child<QLabel>(QStringLiteral("siteCounts"))->text(); }
    // The caption of the rail's choice for all sites, which has to show the same number as the top
    // bar.
    QString scopeLine() { return shell->findChild<BatchRail*>()->allChoice()->caption(); }
};

// A site without regions is always counted, one with regions when at least one of them is switched
// on. So "ru" gives g1, g2 and ru1: three sites, of which g1 is core.
TEST_F(TopBarRegionsTest, TheCountsAreWhatAScanCoversAndFollowTheRegionSwitches) {
    settings->setScanRegions(QStringLiteral("ru"));
    open(true);
    EXPECT_EQ(topCounts(), QStringLiteral("3 sites · 1 core"));
    EXPECT_EQ(scopeLine(), QStringLiteral("All sites · 3"));

    QTest::mouseClick(child<IconButton>(QStringLiteral("settingsButton")), Qt::LeftButton);
    SettingsDialog* dialog = nullptr;
    // The condition also stores the dialog it finds, so the pointer is set once the wait succeeds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (dialog = window->findChild<SettingsDialog*>()) != nullptr; }, 2000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTest::mouseClick(dialog->railItem(SettingsTab::sites), Qt::LeftButton);
    const std::vector<ToggleSwitch*>& switches = dialog->sitesPage()->regionSwitches();
    // The presses below go by position, so they rely on this number and order.
    ASSERT_EQ(switches.size(), 3u);  // by, cn, ru

    // The switch to press, and what the window counts after it.
    const struct {
        // Position in the list of switches: 0 is by, 1 is cn, 2 is ru.
        std::size_t press;
        const char* stored;
        const char* counts;
        const char* scope;
    } steps[] = {
        {1, "cn,ru", "5 sites · 1 core", "All sites · 5"},
        {2, "cn", "4 sites · 1 core", "All sites · 4"},
        {1, "none", "2 sites · 1 core", "All sites · 2"},
        {0, "by", "3 sites · 1 core", "All sites · 3"},
    };
    // Each press flips one switch on top of the step before, starting from "ru", so the order of
    // the rows counts. Adding cn gives 2 + 2 + 1 = 5 sites, dropping ru leaves 4, dropping cn
    // leaves the 2 without a region, stored as "none". Then by alone brings back ru1, which
    // belongs to both ru and by, and makes 3.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.stored);
        switches[step.press]->press();
        EXPECT_EQ(settings->scanRegions(), QString::fromLatin1(step.stored));
        redrawn();
        EXPECT_EQ(topCounts(), QString::fromUtf8(step.counts));
        EXPECT_EQ(scopeLine(), QString::fromUtf8(step.scope));
    }
    // The switches took effect as they were pressed. Rejecting the dialog does not undo them: the
    // count below is still the one for "by".
    dialog->reject();

    // The core scope narrows the scan, not what all sites are.
    state().queue().setScanCore(true);
    redrawn();
    EXPECT_EQ(topCounts(), QStringLiteral("3 sites · 1 core"));
    shot(QStringLiteral("main-regions"));
}

}  // namespace
}  // namespace tarnwick::test
