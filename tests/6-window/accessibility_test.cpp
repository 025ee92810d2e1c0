/*
 * Drives the accessibility layer the way a screen reader would: each test shows a widget in a
 * window, gets its QAccessibleInterface and compares role, name and state with the widget behind
 * it. Presses go through the action interface and land later, on the event loop, so a test reads
 * its counter right after the call and again once events have run. The controls from the library
 * need no setup here, while TestChoice becomes accessible through registerAccessible, which has to
 * run before its interface is first asked for.
 */
#include "accessibility/accessible_controls.h"
#include "controls/icon_button.h"
#include "controls/push_button.h"
#include "controls/section_label.h"
#include "theme/palette.h"

#include "support/qt_print.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

#include <gtest/gtest.h>

namespace tarnwick {

// A painted choice that registers its own description, as the screens' segments and tabs do.
class TestChoice : public QWidget {
    Q_OBJECT
public:
    QString caption = QStringLiteral("Found");
    int count = 3;
    bool chosen = false;
    // Raised only by the registered press callback, so it tells a press that was delivered from
    // one that was dropped.
    int presses = 0;
};

namespace {

// Qt's accessibility cache owns the returned interface, so callers don't delete it. The pointer is
// good only as long as the widget lives.
QAccessibleInterface* accessibleOf(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// An ASSERT here returns from this helper, not from the calling test; the test goes on and fails
// at its own later checks.
void press(QAccessibleInterface* iface) {
    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
}

TEST(Accessibility, TextButtonIsAPushButtonNamedByItsCaptionWithAQueuedPress) {
    QWidget window;
    auto* button = new PushButton(QStringLiteral("Scan batch"), ButtonTone::primary, &window);
    window.show();
    QAccessibleInterface* iface = accessibleOf(button);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(iface->text(QAccessible::Name), "Scan batch");
    // Without an action the button reports itself disabled and ignores Press.
    EXPECT_TRUE(iface->state().disabled);
    int clicks = 0;
    press(iface);
    // Draining the loop gives a wrongly queued click the chance to arrive; without it a count of 0
    // would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 0);

    button->setOnPressed([&clicks] { ++clicks; });
    EXPECT_FALSE(iface->state().disabled);
    press(iface);
    // Queued: nothing has happened inside the call, the click comes from the event loop.
    EXPECT_EQ(clicks, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, 2000));

    // A checkable button carries its checked state.
    EXPECT_FALSE(iface->state().checkable);
    button->setCheckable(true);
    button->setChecked(true);
    EXPECT_TRUE(iface->state().checkable);
    EXPECT_TRUE(iface->state().checked);
    button->setCheckable(false);

    // A new caption (a language change) is what assistive technology reads next.
    button->setLabel(QStringLiteral("扫描批次"));
    EXPECT_EQ(iface->text(QAccessible::Name), "扫描批次");

    // A press queued for a button that is gone by then does nothing.
    press(iface);
    // The press above is still waiting when the button goes. Its interface must not be touched
    // from here on, and the count stays at the 1 from the earlier press.
    delete button;
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}

TEST(Accessibility, IconButtonIsNamedByItsTooltip) {
    QWidget window;
    auto* settings = new IconButton(Glyph::gear, QStringLiteral("Settings"), 28,
                                    paletteColor(PaletteRole::muted), &window);
    window.show();
    QAccessibleInterface* iface = accessibleOf(settings);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(iface->text(QAccessible::Name), "Settings");
    EXPECT_TRUE(iface->state().disabled);
    int taps = 0;
    settings->setOnTap([&taps] { ++taps; });
    // The interface fetched before the callback was set reports the new state, so the state is
    // worked out at each read and not stored.
    EXPECT_FALSE(iface->state().disabled);
    press(iface);
    ASSERT_TRUE(QTest::qWaitFor([&] { return taps == 1; }, 2000));
}

TEST(Accessibility, RegisteredPaintedWidgetsGetRoleNameSelectionAndPress) {
    // The meta-object is the key that ties this description to TestChoice. The class needs its own
    // Q_OBJECT for that, as staticMetaObject would otherwise be the one inherited from QWidget.
    registerAccessible(
        TestChoice::staticMetaObject,
        {.role = QAccessible::PageTab,
         .name =
             [](const QWidget* w) {
                 // The cast relies on the callback being given only TestChoice widgets. With the
                 // default caption and count it yields "Found 3".
                 const auto* choice = static_cast<const TestChoice*>(w);
                 return choice->caption + QLatin1Char(' ') + QString::number(choice->count);
             },
         .checked = {},
         .selected = [](const QWidget* w) { return static_cast<const TestChoice*>(w)->chosen; },
         .press = [](QWidget* w) { ++static_cast<TestChoice*>(w)->presses; }});
    QWidget window;
    auto* choice = new TestChoice;
    choice->setParent(&window);
    window.show();
    QAccessibleInterface* iface = accessibleOf(choice);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::PageTab);
    EXPECT_EQ(iface->text(QAccessible::Name), "Found 3");
    EXPECT_TRUE(iface->state().selectable);
    EXPECT_FALSE(iface->state().selected);
    EXPECT_FALSE(iface->state().checkable);
    // A plain field write with no notification: the selected callback is asked again at the next
    // state() call.
    choice->chosen = true;
    EXPECT_TRUE(iface->state().selected);
    press(iface);
    EXPECT_EQ(choice->presses, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return choice->presses == 1; }, 2000));
    // Disabled: the state says so and Press does nothing.
    choice->setEnabled(false);
    EXPECT_TRUE(iface->state().disabled);
    press(iface);
    QCoreApplication::processEvents();
    EXPECT_EQ(choice->presses, 1);
}

TEST(Accessibility, SectionLabelReadsWhatItShows) {
    QWidget window;
    auto* label = new SectionLabel(QStringLiteral("history"), &window);
    window.show();
    QAccessibleInterface* iface = accessibleOf(label);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::StaticText);
    // Built from "history" but read as "HISTORY": the accessible name is the text in the case it
    // is painted in, not the string passed in.
    EXPECT_EQ(iface->text(QAccessible::Name), "HISTORY");
}

}  // namespace
}  // namespace tarnwick

#include "accessibility_test.moc"
