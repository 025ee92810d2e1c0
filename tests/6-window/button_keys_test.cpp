// Keys on the painted buttons, as on Qt's own push buttons in a dialog: Space, Return and Enter
// press the focused one; with Ctrl or Alt held they press nothing and go on to the parents,
// where the window's shortcuts are.

#include "controls/choice_chip.h"
#include "controls/icon_button.h"
#include "controls/push_button.h"
#include "controls/segment.h"
#include "controls/toggle_switch.h"
#include "dialogs/message_dialogs.h"
#include "dialogs/panel_dialog.h"
#include "screens/rail/rail_row.h"
#include "screens/settings/choice_row.h"
#include "screens/settings/settings_rail_item.h"
#include "theme/palette.h"

#include "app_localizations.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tarnwick {

// A batch or history row stands for both: they share the row's press.
class KeyTestRow : public RailRow {
    Q_OBJECT
public:
    KeyTestRow(std::function<void()> onActivate, QWidget* parent)
        : RailRow(QStringLiteral("ravelin"), parent), _onActivate(std::move(onActivate)) {}

protected:
    void activate() override { _onActivate(); }

private:
    std::function<void()> _onActivate;
};

namespace {

// The parent of the button under test: counts the keys that the button handed on.
class KeySink : public QWidget {
public:
    KeySink() {
        setFocusPolicy(Qt::NoFocus);
        resize(400, 200);
    }
    QList<int> reached;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // QTest presses the modifier keys themselves first; those are nobody's business here.
        const int key = event->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            reached << (key | int(event->modifiers()));
        }
        event->accept();
    }
};

struct Kind {
    const char* name;
    // Makes the focusable button in `parent`, whose press adds one to `presses`.
    std::function<QWidget*(QWidget* parent, int& presses)> make;
};

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {"PushButton",
         [](QWidget* parent, int& presses) {
             auto* button = new PushButton(QStringLiteral("Close"), ButtonTone::primary, parent);
             button->setOnPressed([&presses] { ++presses; });
             return button;
         }},
        {"IconButton",
         [](QWidget* parent, int& presses) {
             auto* button = new IconButton(Glyph::gear, QStringLiteral("Settings"), 28,
                                           paletteColor(PaletteRole::muted), parent);
             button->setOnTap([&presses] { ++presses; });
             return button;
         }},
        {"segment",
         [](QWidget* parent, int& presses) {
             auto* seg = new Segment(parent);
             seg->set(QStringLiteral("Found"), 3, false);
             seg->setAction([&presses] { ++presses; });
             return seg;
         }},
        {"toggle switch",
         [](QWidget* parent, int& presses) {
             auto* toggle = new ToggleSwitch(parent);
             toggle->setAction([&presses](bool) { ++presses; });
             return toggle;
         }},
        {"rail tab",
         [](QWidget* parent, int& presses) {
             auto* chip = new RailTabButton(parent);
             chip->setCaption(QStringLiteral("BATCH"), QStringLiteral("2"));
             chip->setAction([&presses] { ++presses; });
             return chip;
         }},
        {"scope choice",
         [](QWidget* parent, int& presses) {
             auto* chip = new ScopeChoice(parent);
             chip->setCaption(QStringLiteral("Core · 12"));
             chip->setAction([&presses] { ++presses; });
             return chip;
         }},
        {"choice row",
         [](QWidget* parent, int& presses) {
             auto* row = new ChoiceRow([&presses] { ++presses; }, parent);
             row->setCaption(QStringLiteral("English"));
             return row;
         }},
        {"settings rail item",
         [](QWidget* parent, int& presses) {
             auto* item = new SettingsRailItem(
                 Glyph::gear, [&presses] { ++presses; }, parent);
             item->setCaption(QStringLiteral("General"));
             return item;
         }},
        {"rail row",
         [](QWidget* parent, int& presses) {
             return new KeyTestRow([&presses] { ++presses; }, parent);
         }},
    };
    return all;
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool presses;
};

const KeyCase keyCases[] = {
    {"Space", Qt::Key_Space, Qt::NoModifier, true},
    {"Return", Qt::Key_Return, Qt::NoModifier, true},
    {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, true},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
    {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false},
    {"Alt+Return", Qt::Key_Return, Qt::AltModifier, false},
    {"Ctrl+keypad Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, false},
};

TEST(ButtonKeys, EveryPaintedButtonTakesKeysAsAPushButtonInADialog) {
    for (const Kind& kind : kinds()) {
        KeySink sink;
        int presses = 0;
        QWidget* button = kind.make(&sink, presses);
        button->setGeometry(20, 20, 160, 34);
        sink.show();
        sink.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sink));
        for (const KeyCase& c : keyCases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            button->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(button->hasFocus());
            presses = 0;
            sink.reached.clear();
            QTest::keyClick(button, c.key, c.modifiers);
            EXPECT_EQ(presses, c.presses ? 1 : 0);
            // A key that presses is the button's; one that does not goes on to the parent.
            EXPECT_EQ(sink.reached.size(), c.presses ? 0 : 1);
        }
    }
}

// The skipped-entries notice: Ctrl+Return, the main window's scan command, leaves the notice
// open; a plain Return on its Close closes it.
TEST(ButtonKeys, ModifiedReturnDoesNotCloseTheNotice) {
    QWidget window;
    window.resize(900, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    bool closed = false;
    QPointer<PanelDialog> dialog =
        showInvalidHandles(&window, {QStringLiteral("a/b")}, [&closed] { closed = true; });
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    auto* close = dialog->panel()->findChild<PushButton*>();
    ASSERT_NE(close, nullptr);
    close->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return close->hasFocus(); }, 2000));

    QTest::keyClick(close, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(close, Qt::Key_Return, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(closed);

    QTest::keyClick(close, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 2000));
    EXPECT_TRUE(!dialog || !dialog->isVisible());
}

}  // namespace
}  // namespace tarnwick

#include "button_keys_test.moc"
