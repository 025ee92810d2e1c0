#include "theme/app_style.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include "support/qt_print.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <QToolTip>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Glyph index 0 is the font's "missing glyph" box.
int missingGlyphs(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int missing = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 index : run.glyphIndexes()) {
            missing += index == 0 ? 1 : 0;
        }
    }
    return missing;
}

TEST(Theme, EveryTextStyleDrawsChineseAndLatinWithoutBoxes) {
    const QString mixed = QStringLiteral("部分输入已跳过 Tarnwick @osterby 0123 · 个站点");
    for (const TextStyle& style :
         {mono(13), sans(13), sans(11, paletteColor(PaletteRole::faint), QFont::Bold, 1.2),
          display(22)}) {
        EXPECT_EQ(missingGlyphs(style.font, mixed), 0) << style.font.families().join(",");
    }
    // The application font, which Qt's own widgets (text fields, menus) use.
    EXPECT_EQ(missingGlyphs(QApplication::font(), mixed), 0);
}

TEST(Theme, MonoIsFixedPitchAndDisplayIsBoldTightened) {
    const QFontInfo monoInfo(mono(13).font);
    EXPECT_TRUE(monoInfo.fixedPitch()) << monoInfo.family();
    EXPECT_EQ(mono(13).font.pixelSize(), 13);

    const TextStyle heading = display(20, paletteColor(PaletteRole::muted));
    EXPECT_EQ(heading.font.weight(), QFont::Bold);
    EXPECT_EQ(heading.font.letterSpacing(), -0.5);
    EXPECT_EQ(heading.font.letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_EQ(heading.lineHeight, 1.1);
    EXPECT_EQ(heading.color, QColor(0xFF93A097));
    // Defaults: text colour, regular weight, the platform's spacing.
    const TextStyle body = sans(13);
    EXPECT_EQ(body.color, QColor(0xFFE7ECE7));
    EXPECT_EQ(body.font.weight(), QFont::Normal);
    EXPECT_EQ(body.font.letterSpacing(), 0);
}

TEST(Theme, TransparentColourGetsItsAlphaAsBlack) {
    // The disabled-button rule relies on this: transparent becomes black at the given opacity.
    const QColor c = withAlpha(Qt::transparent, 0.4);
    EXPECT_EQ(c.rgb() & 0xFFFFFF, 0u);
    EXPECT_NEAR(c.alphaF(), 0.4, 0.01);
    EXPECT_NEAR(paletteColor(PaletteRole::accent, 0.25).alphaF(), 0.25, 0.01);
    EXPECT_EQ(paletteColor(PaletteRole::accent, 0.25).rgb(), QColor(0xFFC9F45E).rgb());
}

TEST(Theme, SelectionIsTheAccentAt22Percent) {
    QLineEdit field;
    field.setText(QStringLiteral("ravelin"));
    field.show();
    const QColor highlight = field.palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(highlight.rgb(), QColor(0xFFC9F45E).rgb());
    EXPECT_NEAR(highlight.alphaF(), 0.22, 0.01);
}

TEST(Theme, ScrollBarsAreThinWithTheLineThumb) {
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 100);
    bar.resize(bar.sizeHint().width(), 200);
    EXPECT_LE(bar.sizeHint().width(), TarnwickStyle::scrollBarWidth);
    bar.show();
    // The thumb is drawn in the line colour.
    const QImage image = bar.grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() / 2, 10).rgb(), QColor(0xFF252C27).rgb());
}

TEST(Theme, TooltipWaits450MsInTheRaisedStyle) {
    QWidget window;
    window.resize(200, 100);
    auto* label = new QLabel(QStringLiteral("x"), &window);
    label->setGeometry(10, 10, 80, 30);
    label->setToolTip(QStringLiteral("Settings"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QToolTip::hideText();
    // The wait Qt's tooltip timer takes, asked as Qt asks it: of the widget's style, which the
    // application style sheet wraps around ours.
    EXPECT_EQ(label->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, label),
              TarnwickStyle::toolTipDelayMs);

    QElapsedTimer clock;
    clock.start();
    QTest::mouseMove(label, QPoint(20, 15));
    // Never before its delay; once the delay has passed, shown.
    while (!QToolTip::isVisible() && clock.elapsed() < 3000) {
        QTest::qWait(10);
    }
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_GE(clock.elapsed(), TarnwickStyle::toolTipDelayMs - 20);
    EXPECT_EQ(QToolTip::text(), "Settings");
    const QPalette tip = QToolTip::palette();
    EXPECT_EQ(tip.color(QPalette::ToolTipBase).rgb(), QColor(0xFF171C18).rgb());
    EXPECT_EQ(tip.color(QPalette::ToolTipText).rgb(), QColor(0xFFE7ECE7).rgb());
    QToolTip::hideText();
}

}  // namespace
}  // namespace tarnwick
