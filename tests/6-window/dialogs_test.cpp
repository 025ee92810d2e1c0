/*
 * Drives the dialog layer with real widgets: each test shows a window, opens a dialog on it, sends
 * clicks or keys and reads what the completion callback left behind. The panel tests cover
 * placement, dimming, focus and closing; the later ones go through the ready-made messages and the
 * opening of addresses, which end in the same kind of panel. Completion is checked straight after
 * the click or key, while the dialog object itself goes away later, so tests that need it gone
 * wait for that with the event loop running.
 */
#include "controls/push_button.h"
#include "dialogs/message_dialogs.h"
#include "dialogs/open_externally.h"
#include "dialogs/panel_dialog.h"
#include "dialogs/wrap_row_layout.h"
#include "support/texts_in.h"

#include "app_localizations.h"
#include "screenshot.h"
#include "support/qt_print.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace tarnwick {
namespace {

// A window standing in for the main window, with something to see behind the dialog.
class Behind : public QWidget {
public:
    // Returns only once the window is active or the wait has failed the test, because focus and
    // shortcuts work only in an active window. The colour has more green (0x5A) than red (0x3A),
    // which lets a test tell a darkened window from one painted over in grey. The default size
    // must contain the pixels that the first test samples.
    explicit Behind(QSize size = {1200, 750}) {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0xFF3A5A40));
        setPalette(p);
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        layout->addWidget(field);
        layout->addStretch();
        resize(size);
        show();
        activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(this));
    }
    // Sits at the top of the layout with a stretch below it, so the lower part of the window shows
    // plain background.
    QLineEdit* field;
};

// What a panel dialog completed with: not yet, with no value, or with a value.
struct Outcome {
    // Kept apart from the value, since a close without a choice also completes: then this is true
    // and the value is still empty.
    bool completed = false;
    std::optional<QVariant> value;
    // The callback holds a pointer to this object, so the Outcome must neither move nor end while
    // a dialog can still call it.
    PanelDone done() {
        return [this](std::optional<QVariant> v) {
            completed = true;
            value = std::move(v);
        };
    }
};

// Collects the buttons from the whole tree under the panel, at any depth, so comparing the result
// with a one-entry list also proves that there is no second button.
QStringList actionCaptions(const PanelDialog* dialog) {
    QStringList captions;
    for (const PushButton* button : dialog->panel()->findChildren<PushButton*>()) {
        captions << button->text();
    }
    return captions;
}

TEST(PanelDialog, ALayerInsideTheWindowDarkensItBehindA430Panel) {
    Behind window;
    // Taken before the dialog exists, at a point low in the 1200 by 750 window where only the
    // background is painted.
    const QColor before = window.grab().toImage().pixelColor(600, 700);
    Outcome outcome;
    auto* body = new QLabel(QStringLiteral("Body"));
    PanelDialog* dialog = showPanelDialog(&window, QStringLiteral("Export"), body,
                                          {{QStringLiteral("Keep"), ButtonTone::ghost, 1},
                                           {QStringLiteral("Save"), ButtonTone::primary, 2}},
                                          outcome.done());
    // Positions and sizes are read next, so the dialog has to be on screen and laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // Part of the window, covering all of it: no window of its own that a platform could
    // place elsewhere.
    EXPECT_FALSE(dialog->isWindow());
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->geometry(), window.rect());
    EXPECT_EQ(dialog->panel()->width(), PanelDialog::panelWidth);
    EXPECT_EQ(dialog->panel()->geometry().center().x(), dialog->rect().center().x());
    // The layer must follow at once: the checks come straight after the resize, with no wait in
    // between.
    window.resize(1000, 700);
    EXPECT_EQ(dialog->geometry(), window.rect());
    EXPECT_EQ(dialog->panel()->geometry().center().x(), dialog->rect().center().x());

    // The window as it is seen: its own colour, darkened, away from the panel.
    const QColor dimmed = window.grab().toImage().pixelColor(600, 650);
    // The sample is taken at y 650 because the window is now 700 high and the earlier point at y
    // 700 would fall outside. The window colour has a lightness of (90 + 58) / 2 = 74, so the
    // limit is 74 / 2 + 2 = 39: about half as light, with a little room for rounding.
    EXPECT_LT(dimmed.lightness(), before.lightness() / 2 + 2);
    // Green still above red shows that the window's own colour comes through the layer; a neutral
    // cover would make them equal.
    EXPECT_GT(dimmed.green(), dimmed.red());

    // Assistive technology: a dialog named by its title.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(dialog);
    // An assertion that ends the test, since the lines below use the pointer.
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Dialog);
    EXPECT_EQ(iface->text(QAccessible::Name), "Export");

    // A click on the panel itself does not close it; an action closes with its value.
    QTest::mouseClick(dialog, Qt::LeftButton, {},
                      dialog->panel()->geometry().topLeft() + QPoint(10, 10));
    // The click went to the dialog at a point 10 pixels inside the panel, so the dialog has to
    // tell the panel from the layer around it by position.
    EXPECT_FALSE(outcome.completed);
    // The buttons come in the order of the actions given, so the last one is Save and must answer
    // with 2, not with the 1 of Keep.
    auto* save = dialog->panel()->findChildren<PushButton*>().last();
    EXPECT_EQ(save->text(), "Save");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(outcome.completed);
    ASSERT_TRUE(outcome.value.has_value());
    EXPECT_EQ(outcome.value->toInt(), 2);
}

// Modal without being a window: the window behind gets neither the keyboard (typing, Tab, its
// shortcuts) nor the pointer until the dialog closes, and then has its keyboard focus back.
TEST(PanelDialog, TheWindowBehindGetsNoKeysOrClicksUntilItCloses) {
    Behind window;
    int shortcutFired = 0;
    // A shortcut works by default while its parent's window is active. The dialog is a part of
    // that same window, which therefore stays active, so the shortcut would go on firing if the
    // dialog did not hold the keys back.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), &window);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcutFired; });
    window.field->setFocus();
    QTest::keyClick(window.field, Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_EQ(shortcutFired, 1);  // the shortcut works while no dialog is open

    Outcome outcome;
    // A guarded pointer, because the dialog deletes itself after closing and the test has to
    // notice that without touching a dead object.
    QPointer<PanelDialog> dialog =
        showPanelDialog(&window, QStringLiteral("Tarnwick"), new QLabel(QStringLiteral("x")),
                        {{QStringLiteral("Keep"), ButtonTone::ghost, 1},
                         {QStringLiteral("Close"), ButtonTone::primary, 2}},
                        outcome.done());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // No key or click has been sent yet: the dialog must have taken the focus by itself on
    // opening.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(dialog->isAncestorOf(focus));

    // Keys go where the keyboard is, as a person's keys would.
    const auto press = [](int key, Qt::KeyboardModifiers modifiers = {}) {
        // Looked up anew for each key, so a Tab that moves the focus also moves the target of the
        // next key.
        QWidget* target = QApplication::focusWidget();
        // A failure here leaves only the lambda; the test itself goes on.
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key(key), modifiers);
    };
    // Every round tries both directions, as focus could slip out to the field either past the last
    // control or before the first.
    for (int i = 0; i < 5; ++i) {
        press(Qt::Key_Tab);
        EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget())) << "Tab " << i;
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget())) << "Shift+Tab " << i;
    }
    press(Qt::Key_Comma, Qt::ControlModifier);
    press(Qt::Key_A);
    // Still the single firing from before the dialog opened, and the typed letter has not reached
    // the field either.
    EXPECT_EQ(shortcutFired, 1);
    EXPECT_TRUE(window.field->text().isEmpty());
    EXPECT_FALSE(outcome.completed);

    // A click where the field is lands on the darkened layer, which closes the dialog; the
    // field gets neither the click nor the focus from it, only the keyboard given back.
    const QPoint onField = window.field->mapTo(&window, window.field->rect().center());
    // Shows that a real pointer at this place would hit the layer, which justifies sending the
    // click to the dialog below. The same point serves for both, as the dialog covers the window
    // from its top left corner.
    EXPECT_EQ(window.childAt(onField), dialog.data());
    QTest::mouseClick(dialog, Qt::LeftButton, {}, onField);
    EXPECT_TRUE(outcome.completed);
    EXPECT_FALSE(outcome.value.has_value());
    // Deletion needs the event loop, hence the wait. The focus is checked only after the dialog is
    // gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));
    EXPECT_TRUE(window.field->hasFocus());
    QTest::keyClick(window.field, Qt::Key_Comma, Qt::ControlModifier);
    // One firing before the dialog and one after it; a key let through in between would make it
    // three.
    EXPECT_EQ(shortcutFired, 2);
}

TEST(PanelDialog, EscapeOrAClickOutsideClosesWithoutAValue) {
    // Both ways of closing run through the same checks, each with a fresh window, so that nothing
    // carries over.
    struct Case {
        const char* name;
        bool escape;
    };
    for (const Case c : {Case{"Escape", true}, Case{"click outside", false}}) {
        SCOPED_TRACE(c.name);
        Behind window;
        Outcome outcome;
        // The only action carries the value true, so a close that went through the button by
        // mistake would arrive with a value and fail below.
        QPointer<PanelDialog> dialog =
            showPanelDialog(&window, QStringLiteral("Tarnwick"), new QLabel(QStringLiteral("x")),
                            {{QStringLiteral("Close"), ButtonTone::primary, true}}, outcome.done());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        if (c.escape) {
            // Sent where the keyboard is: the dialog's focused control.
            QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog.data();
            QTest::keyClick(focus, Qt::Key_Escape);
        } else {
            // The corner of the window lies on the layer, well away from the centred panel.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(8, 8));
        }
        EXPECT_TRUE(outcome.completed);
        EXPECT_FALSE(outcome.value.has_value());
        // Closed and gone.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(PanelDialog, NarrowWindowNarrowsThePanelAndActionsWrapRightAligned) {
    // Too narrow for the panel's full width, so the panel has to shrink to the window less a
    // margin on either side.
    Behind window(QSize(360, 500));
    std::vector<PanelAction> actions;
    for (const char* label : {"Comma separated values", "JSON lines", "HTML report", "Cancel"}) {
        actions.push_back(
            {QString::fromUtf8(label), ButtonTone::outline, QString::fromUtf8(label)});
    }
    // No completion callback is given; this test looks at the layout only.
    PanelDialog* dialog = showPanelDialog(&window, QStringLiteral("Export"),
                                          new QLabel(QStringLiteral("Choose a format")), actions);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->panel()->width(), 360 - 2 * PanelDialog::windowMargin);
    const QList<PushButton*> buttons = dialog->panel()->findChildren<PushButton*>();
    ASSERT_EQ(buttons.size(), 4);
    // More than one row, every row ending at the same right edge, order kept.
    QSet<int> rows;
    // A set drops duplicates, so it ends with one element exactly when every row stops at the same
    // x.
    QSet<int> rightEdges;
    for (const PushButton* button : buttons) {
        rows.insert(button->geometry().top());
    }
    EXPECT_GT(rows.size(), 1);
    // Buttons with the same top form a row, and the row's edge is that of its rightmost button.
    // The tops can be compared only while all buttons share one parent, as geometry is relative to
    // the parent.
    for (const int top : rows) {
        int right = 0;
        for (const PushButton* button : buttons) {
            if (button->geometry().top() == top) {
                right = std::max(right, button->geometry().right());
            }
        }
        rightEdges.insert(right);
    }
    EXPECT_EQ(rightEdges.size(), 1);
    EXPECT_LT(buttons.first()->geometry().top(), buttons.last()->geometry().top());
    // Everything of the panel stays inside it.
    for (const PushButton* button : buttons) {
        // Mapped into the panel's coordinates first, since the button may sit in a container
        // inside the panel.
        EXPECT_TRUE(dialog->panel()->rect().contains(
            button->mapTo(dialog->panel(), button->rect().bottomRight())));
    }
    dialog->reject();
}

TEST(MessageDialogs, MessageIsTitledTarnwickSelectableWithOneClose) {
    for (const auto& [language, caption] :
         {std::pair{"en", "Close"}, {"zh", "关闭"}, {"ru", "Закрыть"}}) {
        SCOPED_TRACE(language);
        // Made before the window and therefore destroyed after it, so the language holds for the
        // dialog's whole life.
        const test::TextsIn texts(language);
        Behind window;
        bool closed = false;
        const QString address = QStringLiteral("https://example.org/@ravelin");
        PanelDialog* dialog = showMessage(&window, address, [&closed] { closed = true; });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_EQ(dialog->windowTitle(), "Tarnwick");
        auto* text = qobject_cast<QLabel*>(dialog->body());
        // The body is a label only by convention of this message; the check must come before the
        // label is used.
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), address);
        EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
        // The whole list is compared, so this proves both the translated caption and that there is
        // one button. The search for a button in the next line relies on that.
        EXPECT_EQ(actionCaptions(dialog), QStringList{QString::fromUtf8(caption)});
        auto* close = dialog->panel()->findChild<PushButton*>();
        EXPECT_EQ(close->tone(), ButtonTone::primary);
        // The dialog is a part of the window, so a picture of the window shows both. The language
        // in the name keeps the three pictures apart.
        test::saveScreenshot(window, QStringLiteral("message-dialog-") + QLatin1String(language));
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_TRUE(closed);
    }
}

TEST(MessageDialogs, InvalidHandlesSentenceInInputOrderAndFocusBack) {
    // Title and body are the complete expected texts, so a change of wording, separator or order
    // fails.
    struct Case {
        const char* language;
        QStringList entries;
        QString body;
        QString title;
    };
    // Twelve entries, the first 70 characters long: ten are named, each cut to 40 characters.
    QStringList many = {QStringLiteral("long!") + QString(65, QLatin1Char('x'))};
    // Adds no!2 to no!12, eleven entries, which with the long one makes twelve. Ten are named, so
    // the sentence must end by counting 2 more.
    for (int i = 2; i <= 12; ++i) {
        many << QStringLiteral("no!%1").arg(i);
    }
    // Five characters of "long!" and 35 of x make the 40 that are kept, followed by an ellipsis.
    // With no!2 to no!10 that gives ten names.
    const QString named =
        QString(QStringLiteral("long!") + QString(35, QLatin1Char('x')) + QChar(0x2026) +
                QStringLiteral(", no!2, no!3, no!4, no!5, no!6, "
                               "no!7, no!8, no!9, no!10"));
    // The short lists are deliberately not in alphabetical order, such as "bad name!" before
    // "a/b", so sorting the entries would fail. They are short enough to need neither cut nor
    // count.
    const Case cases[] = {
        {"en", many,
         QStringLiteral(
             "Use letters, numbers, dots, dashes or underscores, up to 64 characters: ") +
             named + QStringLiteral(", and 2 more"),
         QStringLiteral("Some entries were skipped")},
        {"zh", many,
         QStringLiteral("仅支持字母、数字、点、短横线和下划线，最长 64 个字符：") + named +
             QStringLiteral("，另有 2 项"),
         QStringLiteral("部分输入已跳过")},
        {"ru", many,
         QStringLiteral("Допустимы буквы, цифры, точки, дефисы и подчёркивания, не длиннее 64 "
                        "символов: ") +
             named + QStringLiteral(" и ещё 2"),
         QStringLiteral("Некоторые записи пропущены")},
        {"en",
         {QStringLiteral("bad name!"), QStringLiteral("a/b")},
         QStringLiteral("Use letters, numbers, dots, dashes or underscores, up to 64 characters: "
                        "bad name!, a/b"),
         QStringLiteral("Some entries were skipped")},
        {"zh",
         {QStringLiteral("zeta?"), QStringLiteral("名字")},
         QStringLiteral("仅支持字母、数字、点、短横线和下划线，最长 64 个字符：zeta?, 名字"),
         QStringLiteral("部分输入已跳过")},
        {"ru",
         {QStringLiteral("zeta?"), QStringLiteral("имя пользователя")},
         QStringLiteral("Допустимы буквы, цифры, точки, дефисы и подчёркивания, не длиннее 64 "
                        "символов: zeta?, имя пользователя"),
         QStringLiteral("Некоторые записи пропущены")},
        {"en",
         {QStringLiteral("only#one")},
         QStringLiteral("Use letters, numbers, dots, dashes or underscores, up to 64 characters: "
                        "only#one"),
         QStringLiteral("Some entries were skipped")},
    };
    for (const Case& c : cases) {
        // Traced by the body and not the language, which occurs in more than one case.
        SCOPED_TRACE(c.body.toStdString());
        const test::TextsIn texts(c.language);
        Behind window;
        QPointer<QLineEdit> field = window.field;
        // The callback holds a guarded pointer by value, so it can run even after the field has
        // gone and then does nothing.
        PanelDialog* dialog = showInvalidHandles(&window, c.entries, [field] {
            if (field) {
                field->setFocus();
            }
        });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_EQ(dialog->windowTitle(), c.title);
        EXPECT_EQ(qobject_cast<QLabel*>(dialog->body())->text(), c.body);
        // Each language has one case with two entries and one with twelve, so the pictures get
        // different names. The case with a single entry is not pictured.
        if (c.entries.size() == 2) {
            test::saveScreenshot(window,
                                 QStringLiteral("invalid-handles-") + QLatin1String(c.language));
        } else if (c.entries.size() > 10) {
            test::saveScreenshot(
                window, QStringLiteral("invalid-handles-many-") + QLatin1String(c.language));
        }
        QTest::mouseClick(dialog->panel()->findChild<PushButton*>(), Qt::LeftButton);
        // Read straight after the click, while the closed dialog still exists; a wait before this
        // line could leave the pointer dangling.
        EXPECT_FALSE(dialog->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 2000));
    }
}

TEST(OpenExternally, OnlyWebAndMailAddressesReachTheOpenerAndFailureShowsTheAddress) {
    // A message is expected in two situations: the address is refused before the opener, or the
    // opener is asked and reports failure.
    struct Case {
        QString address;
        bool reachesOpener;
        bool openerSucceeds;
        bool message;
    };
    // The refused addresses have an opener that would succeed, so their message can come only from
    // the refusal. The first and fourth cases differ in nothing but the opener's answer.
    const Case cases[] = {
        {QStringLiteral("https://example.org/@ravelin"), true, true, false},
        {QStringLiteral("http://example.org/u/osterby"), true, true, false},
        {QStringLiteral("mailto:feedback@tarnwick.invalid"), true, true, false},
        {QStringLiteral("https://example.org/@ravelin"), true, false, true},
        {QStringLiteral("javascript:alert(1)"), false, true, true},
        {QStringLiteral("file:///etc/passwd"), false, true, true},
        {QStringLiteral("ssh://example.org"), false, true, true},
        {QStringLiteral("not an address"), false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        Behind window;
        QList<QUrl> opened;
        bool done = false;
        // The opener is passed in, so no browser or mail program starts. It must be called before
        // this function returns, as the list is checked right after.
        openExternally(
            &window, c.address, [&done] { done = true; },
            [&](const QUrl& url) {
                opened << url;
                return c.openerSucceeds;
            });
        EXPECT_EQ(opened.size(), c.reachesOpener ? 1 : 0);
        // The dialog is a child of the window it covers, which is how it can be found here.
        auto* dialog = window.findChild<PanelDialog*>();
        if (!c.message) {
            EXPECT_EQ(dialog, nullptr);
            // With nothing to show, the caller is told at once.
            EXPECT_TRUE(done);
            continue;
        }
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Tarnwick");
        EXPECT_EQ(qobject_cast<QLabel*>(dialog->body())->text(), c.address);
        // While the message is open the caller is still waiting; closing it is what reports the
        // end.
        EXPECT_FALSE(done);
        dialog->reject();
        EXPECT_TRUE(done);
    }
}

TEST(OpenExternally, CallingScreenGoneMeansNoMessage) {
    auto* screen = new QWidget;
    screen->show();
    bool done = false;
    // A hidden screen counts as gone here. The opener then fails, which on a visible screen would
    // bring up the message.
    screen->hide();
    openExternally(
        screen, QStringLiteral("https://example.org"), [&done] { done = true; },
        [](const QUrl&) { return false; });
    // The caller is told of the end even when there is no place for a message.
    EXPECT_TRUE(done);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Has no parent that would delete it.
    delete screen;
}

}  // namespace
}  // namespace tarnwick
