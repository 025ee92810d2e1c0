#include "dialogs/file_save_dialog.h"
#include "support/texts_in.h"
#include "theme/app_style.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include "app_localizations.h"
#include "export.h"
#include "screenshot.h"
#include "support/qt_print.h"
#include "verdicts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextLayout>
#include <QToolTip>
#include <QTranslator>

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

// A row shifted or copied in the verdicts' table shows as a repeated colour.
TEST(Theme, EveryVerdictHasAnOpaqueColourOfItsOwn) {
    QSet<QRgb> colors;
    for (const Verdict verdict : allVerdicts) {
        EXPECT_EQ(paletteArgb(verdictColor(verdict)) >> 24, 0xFFu) << verdictName(verdict);
        colors.insert(paletteArgb(verdictColor(verdict)));
    }
    EXPECT_EQ(colors.size(), qsizetype(allVerdicts.size()));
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
    QWidget screen;
    markThemed(&screen);
    auto* bar = new QScrollBar(Qt::Vertical, &screen);
    bar->setRange(0, 100);
    bar->resize(bar->sizeHint().width(), 200);
    EXPECT_LE(bar->sizeHint().width(), TarnwickStyle::scrollBarWidth);
    screen.show();
    // The thumb is drawn in the line colour.
    const QImage image = bar->grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() / 2, 10).rgb(), QColor(0xFF252C27).rgb());
}

int frameWidth(QLineEdit* field) {
    QStyleOptionFrame option;
    option.initFrom(field);
    return field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
}

bool drawsFocusFrame(QWidget* widget) {
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QStyleOptionFocusRect option;
    option.initFrom(widget);
    option.state |= QStyle::State_KeyboardFocusChange;
    option.rect = image.rect();
    QPainter painter(&image);
    widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, widget);
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                return true;
            }
        }
    }
    return false;
}

// The program's look stays inside its own screens: Qt's file dialog, which opens where the
// desktop offers none, keeps outlined fields, focus frames and full scroll bars, while the
// program's own fields stay borderless beside it.
TEST(Theme, QtsOwnFileDialogKeepsItsOutlines) {
    for (const char* language : {"en", "zh", "ru"}) {
        SCOPED_TRACE(language);
        const test::TextsIn texts(language);
        QWidget window;
        window.resize(1000, 640);
        auto* screen = new QWidget(&window);  // stands in for the main window's screens
        markThemed(screen);
        auto* field = new QLineEdit(screen);
        auto* bar = new QScrollBar(Qt::Vertical, screen);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        // Qt's own texts in the interface language, as the program loads them.
        QTranslator qtTexts;
        if (QLocale().language() != QLocale::English &&
            qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(&qtTexts);
        }
        FileSaveDialog saver(screen);
        saver.saveFileName({exportTypeGroup(ExportFormat::csv)},
                           QStringLiteral("tarnwick-ravelin-20261215.csv"),
                           [](std::optional<QString>) {});
        auto* dialog = window.findChild<QFileDialog*>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);

        EXPECT_FALSE(isThemed(name));
        EXPECT_GT(frameWidth(name), 0);
        EXPECT_EQ(frameWidth(field), 0);
        const int qtBar = list->verticalScrollBar()->style()->pixelMetric(
            QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar());
        EXPECT_GT(qtBar, TarnwickStyle::scrollBarWidth);
        EXPECT_EQ(bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar),
                  TarnwickStyle::scrollBarWidth);
        // Qt's views keep their focus frame; the program's controls draw their own instead.
        EXPECT_TRUE(drawsFocusFrame(list));
        EXPECT_FALSE(drawsFocusFrame(field));

        name->setFocus();
        test::saveScreenshot(*dialog, QStringLiteral("save-dialog-") + QLatin1String(language));
        dialog->reject();
        QCoreApplication::removeTranslator(&qtTexts);
    }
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
