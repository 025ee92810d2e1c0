/*
 * Checks the painted controls in two ways: the functions that compute a look or a geometry are
 * compared with numbers, and live widgets are driven with mouse and keys and their pixels read
 * back. Interactive tests put the control on a Canvas, wait until that window is exposed or
 * active, and poll for states that arrive later, such as animated colours. Pixels are compared
 * through near(), with blend() giving the colour of a translucent fill on the background; marks
 * and dots are painted on a transparent ground, where alpha tells how much was inked. The last
 * test lays the controls out on one sheet per language, saves it and checks the saved picture.
 */
#include "controls/glyphs.h"
#include "controls/h_line.h"
#include "controls/icon_button.h"
#include "controls/orrel_mark.h"
#include "controls/press.h"
#include "controls/push_button.h"
#include "controls/radio_dot.h"
#include "controls/section_label.h"
#include "controls/status_dot.h"
#include "theme/palette.h"

#include "screenshot.h"
#include "support/qt_print.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace tarnwick {
namespace {

// A window in the background colour, so that painted pixels can be compared with what a
// person sees.
class Canvas : public QWidget {
public:
    Canvas() {
        // Fills the window with its palette's Window colour. The blend test below expects
        // PaletteRole::background there.
        setAutoFillBackground(true);
        // Leaves room around the controls, so that a point such as (380, 180) is free ground on
        // which to park the pointer.
        resize(400, 200);
    }
};

// Whether two colours are the same within rounding of the blend.
bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    // Each channel is compared by itself: with a tolerance of 3, 100 matches 103 but not 104.
    // Alpha is not looked at, so a test that cares about it has to check it separately.
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Mixes each channel by the alpha of `over` and takes `under` as opaque. At alpha 0.25, a channel
// of 200 over one of 20 gives 50 + 15 = 65.
QColor blend(const QColor& over, const QColor& under) {
    const qreal a = over.alphaF();
    return QColor::fromRgbF(float(over.redF() * a + under.redF() * (1 - a)),
                            float(over.greenF() * a + under.greenF() * (1 - a)),
                            float(over.blueF() * a + under.blueF() * (1 - a)));
}

TEST(PushButton, DisabledLookOfEveryTone) {
    // This constructor of QColor ignores the alpha byte, so the colour is opaque in any case.
    const QColor faint(0xFF5F6B64);
    for (const ButtonTone tone :
         {ButtonTone::primary, ButtonTone::outline, ButtonTone::ghost, ButtonTone::danger}) {
        SCOPED_TRACE(int(tone));
        const ButtonToneColors colors = buttonToneColors(tone);
        // The two flags are enabled and hovered: this is the disabled button at rest, and the call
        // further down is the same button under the pointer.
        const ButtonLook look = buttonLook(tone, false, false);
        EXPECT_EQ(look.label, faint);
        // The tolerance takes in colour rounding: in 8 bits, 0.25 is stored as 64 of 255, which is
        // 0.251.
        EXPECT_NEAR(look.background.alphaF(), 0.25, 0.01);
        // rgb() reports full opacity whatever the alpha is, so this compares only the colour:
        // being disabled thins the tone's background but does not change its hue.
        EXPECT_EQ(look.background.rgb(), colors.background.rgb());
        EXPECT_NEAR(look.border.alphaF(), 0.4, 0.01);
        EXPECT_EQ(look.border.rgb(), colors.border.rgb());
        // Under the pointer a disabled button takes the hover background, also at 0.25.
        const ButtonLook hovered = buttonLook(tone, false, true);
        EXPECT_EQ(hovered.background.rgb(), colors.hover.rgb());
        EXPECT_NEAR(hovered.background.alphaF(), 0.25, 0.01);
    }
}

// Whether the button is enabled follows from its action alone. The test goes through the three
// steps: no action yet, an action set, and the action taken away with an empty function.
TEST(PushButton, WithoutActionIgnoresClicksShowsArrowAndPaintsAccentAtQuarterAlpha) {
    Canvas canvas;
    auto* button = new PushButton(QStringLiteral("Scan batch"), ButtonTone::primary, &canvas);
    button->move(20, 20);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));

    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
    int clicks = 0;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);

    // The pixel just inside the left edge, at mid-height, carries no caption.
    const QImage image = canvas.grab().toImage();
    // In the canvas's coordinates: the button sits at (20, 20), so the probe is at x = 24, past
    // the border and before the caption's padding ends.
    const QPoint probe = button->geometry().topLeft() + QPoint(4, button->height() / 2);
    // The accent at a quarter of its alpha lets the window's background through, so the expected
    // pixel is the mix of both.
    const QColor expected =
        blend(paletteColor(PaletteRole::accent, 0.25), paletteColor(PaletteRole::background));
    EXPECT_TRUE(near(image.pixelColor(probe), expected))
        << image.pixelColor(probe).name().toStdString() << " " << expected.name().toStdString();

    // Setting the action is all it takes: the button becomes enabled and the cursor turns into a
    // hand without a further call.
    button->setOnPressed([&clicks] { ++clicks; });
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // Return on the focused button presses it too.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks, 2);

    // An empty function disables the button again, so the count stays at 2.
    button->setOnPressed({});
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}

// targetLook() changes at once with the button's state, while shownLook() moves towards it. The
// test enables the button, then hovers it, then leaves it, and waits each time for the shown look
// to arrive.
TEST(PushButton, ColourChangesAnimateToTheNewLook) {
    Canvas canvas;
    auto* button = new PushButton(QStringLiteral("Export"), ButtonTone::outline, &canvas);
    button->move(20, 20);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    // A new button starts in its resting look, without an animation towards it.
    ASSERT_EQ(button->shownLook().label, buttonLook(ButtonTone::outline, false, false).label);

    button->setOnPressed([] {});
    // Right after the change the old look still shows; the new one is reached over 90 ms.
    EXPECT_NE(button->shownLook().label, button->targetLook().label);
    // Compared exactly, not through near(): the animation has to end on the target colour itself.
    // The limit of 2 seconds is far above the 90 ms so that a slow machine passes.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return button->shownLook().label == QColor(0xFFE7ECE7); }, 2000));

    // Pointer over it: the raised hover background.
    QTest::mouseMove(button, button->rect().center());
    // First the hover state, then its colour: the background is still on its way when hovering()
    // turns true.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->hovering(); }, 2000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return button->shownLook().background == QColor(0xFF171C18); }, 2000));
    QTest::mouseMove(&canvas, QPoint(380, 180));
    // At rest an enabled outline button has no fill, so the raised background has to fade out
    // completely.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->shownLook().background.alpha() == 0; }, 2000));
}

TEST(PushButton, WithoutGlyphTheCaptionStartsAtThePadding) {
    PushButton plain(QStringLiteral("CSV"), ButtonTone::outline);
    PushButton withGlyph(QStringLiteral("CSV"), ButtonTone::outline);
    withGlyph.setGlyph(Glyph::radar);
    // The glyph adds its width and a gap; without it nothing stands before the caption.
    EXPECT_GT(withGlyph.sizeHint().width(), plain.sizeHint().width());
    // Enabled, so that the caption takes the bright text colour. The faint colour of a disabled
    // caption has a lightness of 101, below the threshold of 120 used in the scan; the text colour
    // has about 233.
    plain.setOnPressed([] {});
    plain.resize(plain.sizeHint());
    const QImage image = plain.grab().toImage();
    const QColor label = paletteColor(PaletteRole::text);
    int firstInk = -1;
    // Looks column by column for the first bright pixel. The outermost column and the two rows at
    // the top and bottom are left out to keep clear of the border. If nothing is found, firstInk
    // stays at -1 and fails the check below.
    for (int x = 1; x < image.width() && firstInk < 0; ++x) {
        for (int y = 2; y < image.height() - 2; ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.lightness() > 120) {
                firstInk = x;
                break;
            }
        }
    }
    Q_UNUSED(label);
    // Padding of 16, the glyph's side would push it past 30.
    EXPECT_GE(firstInk, 14);
    // The range around the padding of 16 leaves room for the blank edge of the first letter and
    // for anti-aliasing.
    EXPECT_LE(firstInk, 20);

    // Compact is smaller; expand takes the offered width.
    PushButton compact(QStringLiteral("CSV"), ButtonTone::ghost);
    compact.setCompact(true);
    EXPECT_LT(compact.sizeHint().height(), plain.sizeHint().height());
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* wide = new PushButton(QStringLiteral("Open profile"), ButtonTone::primary);
    wide->setExpand(true);
    layout->addWidget(wide);
    row.resize(500, 60);
    row.show();
    // The row is 500 wide. The layout's margins take some of that, so the test asks for clearly
    // more than the caption needs, not for the full width.
    EXPECT_GT(wide->width(), 400);
}

TEST(IconButton, DisabledShowsTooltipButNoHoverAndNoHand) {
    Canvas canvas;
    auto* add = new IconButton(Glyph::returnKey, QStringLiteral("Add"), 28,
                               paletteColor(PaletteRole::accent), &canvas);
    add->move(40, 40);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    // There is one tooltip for the whole application. One left over from before would satisfy the
    // wait below without this button having shown anything.
    QToolTip::hideText();

    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(add->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(add->shownGlyphColor(), QColor(0xFF5F6B64));
    QTest::mouseMove(add, QPoint(14, 14));
    // A disabled button still notices the pointer, which its tooltip needs; only the raised
    // background is held back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return add->hovering(); }, 2000));
    EXPECT_FALSE(add->showsHoverBackground());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible(); }, 3000));
    EXPECT_EQ(QToolTip::text(), "Add");
    QToolTip::hideText();
    // The pointer has to leave first, so that moving it back later enters the button anew in its
    // enabled state.
    QTest::mouseMove(&canvas, QPoint(380, 180));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !add->hovering(); }, 2000));

    int taps = 0;
    add->setOnTap([&taps] { ++taps; });
    EXPECT_EQ(add->cursor().shape(), Qt::PointingHandCursor);
    // Read straight after the action is set: unlike the push button's look, the glyph's colour is
    // expected at once.
    EXPECT_EQ(add->shownGlyphColor(), QColor(0xFFC9F45E));
    QTest::mouseMove(add, QPoint(14, 14));
    ASSERT_TRUE(QTest::qWaitFor([&] { return add->showsHoverBackground(); }, 2000));
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    // The raised background is painted in the corner, away from the glyph.
    const QImage image = add->grab().toImage();
    EXPECT_TRUE(near(image.pixelColor(4, 14), QColor(0xFF171C18)));
}

// A person moving with Tab sees where the keyboard is: every focusable button paints a ring
// while it has the focus, the accent-filled one included.
TEST(FocusRing, EveryFocusableButtonShowsWhereTheKeyboardIs) {
    Canvas canvas;
    // Lets the canvas hold the focus itself, as the place where it rests between two controls.
    canvas.setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(&canvas);
    std::vector<QWidget*> controls;
    for (const ButtonTone tone :
         {ButtonTone::primary, ButtonTone::outline, ButtonTone::ghost, ButtonTone::danger}) {
        auto* button = new PushButton(QStringLiteral("Scan"), tone, &canvas);
        // A button without an action is disabled, and Qt gives no focus to a disabled widget.
        button->setOnPressed([] {});
        controls.push_back(button);
    }
    auto* icon = new IconButton(Glyph::close, QStringLiteral("Remove"), 28,
                                paletteColor(PaletteRole::muted), &canvas);
    icon->setOnTap([] {});
    controls.push_back(icon);
    for (QWidget* control : controls) {
        row->addWidget(control);
    }
    canvas.show();
    // Being exposed is not enough here: hasFocus() is true only inside the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&canvas));

    for (QWidget* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        // Takes the focus away from the previous control, so that the resting picture is made
        // without a ring.
        canvas.setFocus();
        ASSERT_FALSE(control->hasFocus());
        const QImage resting = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        // Only asks that the picture changes with the focus; the ring's colour and width are left
        // open.
        EXPECT_NE(control->grab().toImage(), resting);
    }
}

// A painted widget is pressed as a button is: a left click released inside it, Space or Return;
// nothing else.
TEST(Press, ClickInsideSpaceAndReturnPressNothingElseDoes) {
    Canvas canvas;
    auto* target = new QWidget(&canvas);
    target->setGeometry(40, 40, 100, 30);
    target->setFocusPolicy(Qt::TabFocus);
    int presses = 0;
    // Press is put on a plain QWidget, so the clicks and keys counted here are its own work and
    // not that of a button class.
    new Press(target, [&presses] { ++presses; });
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&canvas));
    target->setFocus();

    struct Case {
        const char* what;
        std::function<void()> act;
        // How often the action has to run for this one input.
        int presses;
    };
    const std::vector<Case> cases = {
        {"left click", [&] { QTest::mouseClick(target, Qt::LeftButton); }, 1},
        {"right click", [&] { QTest::mouseClick(target, Qt::RightButton); }, 0},
        {"released outside",
         [&] { QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(150, 10)); }, 0},
        {"Space", [&] { QTest::keyClick(target, Qt::Key_Space); }, 1},
        {"Return", [&] { QTest::keyClick(target, Qt::Key_Return); }, 1},
        {"another key", [&] { QTest::keyClick(target, Qt::Key_A); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one counter, which the action holds by reference, so each case starts
        // from zero.
        presses = 0;
        c.act();
        EXPECT_EQ(presses, c.presses);
    }
}

// Both ways of giving a caption, the constructor and setCaption(), turn it into capitals. Chinese
// has no letter case and comes through unchanged.
TEST(SectionLabel, UpperCasesLatinAndKeepsChinese) {
    SectionLabel latin(QStringLiteral("history"));
    EXPECT_EQ(latin.text(), "HISTORY");
    latin.setCaption(QStringLiteral("Batch"));
    EXPECT_EQ(latin.text(), "BATCH");
    SectionLabel chinese(QStringLiteral("历史记录"));
    EXPECT_EQ(chinese.text(), "历史记录");
    EXPECT_EQ(latin.palette().color(QPalette::WindowText), QColor(0xFF5F6B64));
}

// The painted coverage along a horizontal line, in pixels: anti-aliasing spreads a stroke over
// partly covered pixels but keeps its total.
qreal coverage(const QImage& image, int y, int fromX, int toX) {
    // Both ends are included. A stroke one pixel wide that lies across two pixels covers each by
    // half, and the sum is still 1.
    qreal sum = 0;
    for (int x = fromX; x <= toX; ++x) {
        sum += image.pixelColor(x, y).alphaF();
    }
    return sum;
}

// What a widget paints by itself, on a transparent ground (grab() would fill its background).
QImage paintedAlone(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn.
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves the ground out; a pixel the widget does not
    // paint keeps alpha 0.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The stroke is the width divided by 22 but at least 1: 44 gives 2, while 11 would give 0.5 and is
// raised to 1. The radii and strokes are fractions of r, half the smaller side.
TEST(OrrelMark, GeometryAndStrokeWidths) {
    struct Case {
        int size;
        qreal stroke;
    };
    for (const Case c :
         {Case{22, 1}, Case{64, 64.0 / 22}, Case{11, 1}, Case{44, 2}, Case{120, 120.0 / 22}}) {
        SCOPED_TRACE(c.size);
        const OrrelGeometry g = orrelGeometry(QSizeF(c.size, c.size));
        EXPECT_DOUBLE_EQ(g.stroke, c.stroke);
        EXPECT_DOUBLE_EQ(g.r, c.size / 2.0);
        EXPECT_DOUBLE_EQ(g.outerRadius, 0.82 * g.r);
        EXPECT_DOUBLE_EQ(g.innerRadius, 0.36 * g.r);
        // Up, down, left, right: each from 0.46 r to 0.98 r away from the centre.
        const QPointF directions[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
        // The index pairs each stroke with its direction, so the order up, down, left, right is
        // part of what is checked. Up is -1 because y grows downwards.
        for (int i = 0; i < 4; ++i) {
            const QLineF line = g.strokes[std::size_t(i)];
            EXPECT_EQ(line.p1(), g.centre + directions[i] * 0.46 * g.r);
            EXPECT_EQ(line.p2(), g.centre + directions[i] * 0.98 * g.r);
        }
    }
    // A wide area: the stroke follows the width, the radius the smaller side.
    const OrrelGeometry wide = orrelGeometry(QSizeF(88, 40));
    // 88 / 22 = 4 for the stroke, and half of 40 for the radius.
    EXPECT_DOUBLE_EQ(wide.stroke, 4);
    EXPECT_DOUBLE_EQ(wide.r, 20);
}

TEST(OrrelMark, PaintedStrokesHaveTheirWidthAndTheCentreStaysEmpty) {
    for (const int size : {22, 64, 132}) {
        SCOPED_TRACE(size);
        OrrelMark mark(size, paletteColor(PaletteRole::accent));
        const QImage image = paintedAlone(mark);
        const OrrelGeometry g = orrelGeometry(QSizeF(size, size));
        const int c = size / 2;
        // Across the upper stroke between the circles, away from where the outer circle
        // crosses the same line.
        const int y = int(c - 0.62 * g.r);
        // The outer circle crosses this row about 0.54 r from the centre, so a reach of 0.3 r to
        // each side meets the upright stroke alone.
        const int half = int(0.3 * g.r);
        EXPECT_NEAR(coverage(image, y, c - half, c + half), g.stroke, 0.35);
        // The centre is empty; the outer circle is inked on the diagonal.
        EXPECT_LT(qAlpha(image.pixel(c, c)), 30);
        // On the diagonal, the outer circle is 0.82 r / √2 away from the centre along each axis.
        // For size 64 that is 18.55, which gives pixel 51.
        const int d = int(std::lround(c + 0.82 * g.r / std::sqrt(2.0)));
        int diagonal = 0;
        // Rounding may miss the thin circle by a pixel, so the strongest of three neighbours on
        // the diagonal counts.
        for (int k = -1; k <= 1; ++k) {
            diagonal = std::max(diagonal, qAlpha(image.pixel(d + k, d + k)));
        }
        EXPECT_GT(diagonal, 100);
        // Anti-aliased: partly covered pixels exist.
        bool partial = false;
        for (int x = 0; x < size && !partial; ++x) {
            for (int yy = 0; yy < size && !partial; ++yy) {
                const int a = qAlpha(image.pixel(x, yy));
                // Leaves out pixels that are almost empty or almost full; one in between is enough
                // to end the search.
                partial = a > 20 && a < 235;
            }
        }
        EXPECT_TRUE(partial);
        // The ink is the mark's colour.
        QColor ink = image.pixelColor(c, int(c - 0.72 * g.r));
        // The sizes are even, so the middle of the stroke falls on the border between columns c -
        // 1 and c. The one with more ink gives the more exact colour.
        if (image.pixelColor(c - 1, int(c - 0.72 * g.r)).alpha() > ink.alpha()) {
            ink = image.pixelColor(c - 1, int(c - 0.72 * g.r));
        }
        // A wider tolerance, because reading a partly covered pixel from the premultiplied image
        // divides its colour by alpha and loses precision.
        EXPECT_TRUE(near(ink, QColor(0xFFC9F45E), 8)) << ink.name().toStdString();
    }
}

TEST(StatusDotAndRadioDot, FilledHollowSelected) {
    const QColor accent = paletteColor(PaletteRole::accent);
    StatusDot filled(accent, false, 10);
    StatusDot hollow(accent, true, 10);
    EXPECT_TRUE(near(paintedAlone(filled).pixelColor(5, 5), accent));
    // The hollow dot has no ink in its middle; the next check finds its ring at the top edge.
    EXPECT_EQ(paintedAlone(hollow).pixelColor(5, 5).alpha(), 0);
    EXPECT_GT(paintedAlone(hollow).pixelColor(5, 0).alpha(), 60);

    RadioDot off(false);
    RadioDot on(true);
    const int c = RadioDot::side / 2;
    // An unselected radio dot is only a ring, so its centre stays fully transparent.
    EXPECT_EQ(paintedAlone(off).pixelColor(c, c).alpha(), 0);
    EXPECT_TRUE(near(paintedAlone(on).pixelColor(c, c), accent));
    // The ring: line colour when off, accent when on.
    EXPECT_TRUE(near(paintedAlone(off).pixelColor(c, 1), QColor(0xFF252C27), 12));
    EXPECT_TRUE(near(paintedAlone(on).pixelColor(c, 1), accent, 12));

    QWidget row;
    auto* layout = new QVBoxLayout(&row);
    auto* line = new HLine;
    layout->addWidget(line);
    row.resize(300, 40);
    row.show();
    // The row is 40 high and still the line keeps its height of 1, while it stretches to the width
    // offered.
    EXPECT_EQ(line->height(), 1);
    EXPECT_GT(line->width(), 250);
    EXPECT_EQ(line->color(), QColor(0xFF252C27));
}

// One sheet of every control in its states, for people to look at.
void saveControlSheet(bool zh) {
    Canvas canvas;
    canvas.resize(760, 520);
    auto* grid = new QGridLayout(&canvas);
    grid->setSpacing(12);
    int row = 0;
    const QString caption = zh ? QStringLiteral("扫描批次") : QStringLiteral("Scan batch");
    // One grid row per tone, with four columns: normal, disabled, compact, and compact disabled.
    // The buttons that are given no action are the disabled ones.
    for (const ButtonTone tone :
         {ButtonTone::primary, ButtonTone::outline, ButtonTone::ghost, ButtonTone::danger}) {
        auto* enabled = new PushButton(caption, tone);
        enabled->setGlyph(Glyph::radar);
        enabled->setOnPressed([] {});
        auto* disabled = new PushButton(caption, tone);
        disabled->setGlyph(Glyph::radar);
        auto* compact =
            new PushButton(zh ? QStringLiteral("HTML 报告") : QStringLiteral("HTML report"), tone);
        compact->setCompact(true);
        compact->setOnPressed([] {});
        auto* compactOff = new PushButton(QStringLiteral("CSV"), tone);
        compactOff->setCompact(true);
        grid->addWidget(enabled, row, 0);
        grid->addWidget(disabled, row, 1);
        grid->addWidget(compact, row, 2);
        grid->addWidget(compactOff, row, 3);
        ++row;
    }
    auto* icons = new QHBoxLayout;
    const Glyph glyphs[] = {Glyph::returnKey,      Glyph::gear,
                            Glyph::search,         Glyph::chevronDown,
                            Glyph::wasteBin,       Glyph::close,
                            Glyph::plus,           Glyph::checkMark,
                            Glyph::historyClock,   Glyph::radar,
                            Glyph::northEastArrow, Glyph::sliders,
                            Glyph::information,    Glyph::boxOutwardArrow,
                            Glyph::envelope,       Glyph::globe,
                            Glyph::documentIn};
    for (const Glyph glyph : glyphs) {
        auto* button = new IconButton(glyph, QString(), 32, paletteColor(PaletteRole::text));
        button->setOnTap([] {});
        icons->addWidget(button);
    }
    // The same control without an action, to show its disabled look beside the enabled icons.
    icons->addWidget(
        new IconButton(Glyph::returnKey, QString(), 32, paletteColor(PaletteRole::accent)));
    grid->addLayout(icons, row++, 0, 1, 4);
    auto* marks = new QHBoxLayout;
    for (const PaletteRole role :
         {PaletteRole::accent, PaletteRole::accentDim, PaletteRole::line}) {
        marks->addWidget(new OrrelMark(64, paletteColor(role)));
    }
    marks->addWidget(new OrrelMark(22, paletteColor(PaletteRole::accent)));
    marks->addWidget(new StatusDot(paletteColor(PaletteRole::accent), false, 8));
    marks->addWidget(new StatusDot(paletteColor(PaletteRole::red), true, 8));
    marks->addWidget(new RadioDot(true));
    marks->addWidget(new RadioDot(false));
    marks->addWidget(new SectionLabel(zh ? QStringLiteral("历史记录") : QStringLiteral("History")));
    // Takes up the spare width, so the marks stay together on the left.
    marks->addStretch();
    grid->addLayout(marks, row++, 0, 1, 4);
    grid->addWidget(new HLine, row++, 0, 1, 4);
    canvas.show();
    // An ASSERT leaves only this helper, so a failure in one language does not keep the other
    // sheet from being made. It also requires the helper to return void.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    QTest::qWait(150);  // the buttons' 90 ms colour animations settle
    const QString path = test::saveScreenshot(
        canvas, zh ? QStringLiteral("controls-zh") : QStringLiteral("controls-en"));

    // What the sheet shows: every control whole, inside the sheet, apart from the others, and
    // drawing something on the background.
    const QImage sheet(path);
    ASSERT_FALSE(sheet.isNull());
    // On a screen with a pixel ratio of 2 the picture would be 1520 wide for a canvas of 760, so
    // widget coordinates are multiplied by this before a pixel is read.
    const qreal scale = qreal(sheet.width()) / canvas.width();
    const QColor background = canvas.palette().color(QPalette::Window);
    // The nested layouts give their widgets the canvas as parent, so its direct children are all
    // the controls of the sheet, without any parts inside them.
    const QList<QWidget*> controls = canvas.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // 4 tones with 4 buttons each, 17 glyphs and one disabled icon, 9 marks and one line: 44. A
    // control added to the sheet changes this sum.
    EXPECT_EQ(controls.size(), 4 * 4 + 18 + 9 + 1);
    for (QWidget* control : controls) {
        const QRect area = control->geometry();
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_TRUE(control->isVisible());
        EXPECT_TRUE(canvas.rect().contains(area));
        if (auto* button = qobject_cast<PushButton*>(control)) {
            // A button narrower than its size hint would cut its caption.
            EXPECT_GE(area.width(), button->sizeHint().width()) << button->label().toStdString();
        }
        for (QWidget* other : controls) {
            // Each control is held against all the others; only the comparison with itself is
            // skipped.
            EXPECT_TRUE(other == control || !area.intersects(other->geometry()));
        }
        bool drawn = false;
        for (int y = area.top(); y <= area.bottom() && !drawn; ++y) {
            for (int x = area.left(); x <= area.right() && !drawn; ++x) {
                // One pixel that differs from the background by more than 8 in some channel is
                // enough, and the search ends there.
                drawn = !near(sheet.pixelColor(int(x * scale), int(y * scale)), background, 8);
            }
        }
        EXPECT_TRUE(drawn);
    }
}

TEST(Controls, SheetOfEveryControlShowsEachWholeAndApart) {
    // Both languages, because the captions differ in width and font and could overlap in one of
    // them only.
    saveControlSheet(false);
    saveControlSheet(true);
}

}  // namespace
}  // namespace tarnwick
