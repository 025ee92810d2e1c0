/*
 * Gives a TransientLine a message too long for its window and compares what it shows with what it
 * keeps: shownText() must be cut with an ellipsis, while text() returns the message unchanged.
 * Each language prefix gets its own window, and the same line then takes a short message.
 */
#include "controls/transient_line.h"

#include "screenshot.h"
#include "theme/palette.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// "Saved to" a path wider than the window: the start and the file name stay, the middle goes;
// assistive technology still reads the whole text.
TEST(TransientLine, ALongPathIsCutInTheMiddleAndReadWhole) {
    // Folders alone come to 170 characters (14 plus 6 times 26), so the message cannot fit on one
    // line at an ordinary font size.
    const QString folders =
        QStringLiteral("/home/someone/") + QStringLiteral("a-folder-with-a-long-name/").repeated(6);
    const QString file = QStringLiteral("tarnwick-ravelin-20261215-1543.json");
    struct Case {
        const char* name;
        QString prefix;
    };
    const Case cases[] = {{"en", QStringLiteral("Saved to ")}, {"zh", QStringLiteral("已保存到 ")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette colours = window.palette();
        colours.setColor(QPalette::Window, paletteColor(PaletteRole::background));
        window.setPalette(colours);
        window.resize(700, 160);
        auto* line = new TransientLine(&window);
        line->place(40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        const QString text = c.prefix + folders + file;
        line->showText(text);
        EXPECT_LE(line->width(), window.width() - 24);
        EXPECT_EQ(line->text(), text);
        const QString shown = line->shownText();
        EXPECT_TRUE(shown.startsWith(c.prefix + QStringLiteral("/home/"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(file)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026)));
        // Measured in the line's own font against the area inside its margins; a text cut too late
        // would pass the checks above and still be clipped.
        EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->contentsRect().width());
        test::saveScreenshot(window,
                             QStringLiteral("transient-long-path-") + QString::fromLatin1(c.name));

        // A line that fits shows whole.
        line->showText(QStringLiteral("Copied to the clipboard."));
        // Reusing the line also shows that nothing of the earlier cut carries over.
        EXPECT_EQ(line->shownText(), QStringLiteral("Copied to the clipboard."));
    }
}

}  // namespace
}  // namespace tarnwick
