#include "main_window.h"

#include "settings.h"
#include "window_place.h"

#include "support/qt_print.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(MainWindow, GeometryTitleAndEmptyContent) {
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), "Tarnwick");
    EXPECT_EQ(window.size(), QSize(1200, 750));
    EXPECT_EQ(window.minimumSize(), QSize(1024, 640));
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(window.geometry().center(), screen->availableGeometry().center());
    ASSERT_NE(window.centralWidget(), nullptr);
    EXPECT_TRUE(window.centralWidget()->children().isEmpty());
    // The window cannot be made smaller than its minimum.
    window.resize(800, 500);
    EXPECT_EQ(window.size(), QSize(1024, 640));
}

// Size, position and the maximised state come back in the next run; moves are stored once
// they settle, not at every step.
TEST(MainWindow, KeepsItsPlaceAcrossRuns) {
    test::TempHome home;
    std::unique_ptr<Settings> settings = Settings::load();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize small(area.width() * 3 / 4, area.height() * 3 / 4);
    const QRect moved(QPoint(area.left() + 20, area.top() + 10), small);
    {
        MainWindow window;
        window.keepPlaceIn(*settings);
        // The first run: fitted to the screen, centred on it.
        EXPECT_TRUE(area.contains(window.geometry()));
        EXPECT_EQ(window.geometry().center(), area.center());
        window.showPlaced();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(MainWindow::settleMs + 100);

        int writes = 0;
        const int listener = settings->addListener([&writes] { ++writes; });
        // A person making the window smaller than the program's minimum on this screen.
        window.setMinimumSize(100, 100);
        for (int step = 0; step < 5; ++step) {
            window.setGeometry(moved.translated(step * 4 - 16, 0));
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(writes, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return writes > 0; }, 3000));
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(settings->windowGeometry(), windowGeometryText(moved));
        EXPECT_FALSE(settings->windowMaximized());
        settings->removeListener(listener);
    }
    {
        MainWindow window;
        window.keepPlaceIn(*settings);
        EXPECT_EQ(window.geometry(), moved);
        window.showPlaced();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMaximized(); }, 2000));
        window.close();
        // Closing stores at once: maximised, over the place it had.
        EXPECT_TRUE(settings->windowMaximized());
        EXPECT_EQ(settings->windowGeometry(), windowGeometryText(moved));
    }
    {
        MainWindow window;
        window.keepPlaceIn(*settings);
        window.showPlaced();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMaximized(); }, 2000));
    }

    // A place on a screen that is no longer there: the stored size, centred on this one.
    settings->setWindowPlace(QStringLiteral("%1,40,%2,%3")
                                 .arg(area.right() + 2000)
                                 .arg(small.width())
                                 .arg(small.height()),
                             false);
    MainWindow away;
    away.keepPlaceIn(*settings);
    EXPECT_EQ(away.size(), small);
    EXPECT_EQ(away.geometry().center(), area.center());
}

// The window's icon: the installed theme icon when there is one, else the drawing built into
// the program.
TEST(MainWindow, IconFromTheThemeElseFromTheResources) {
    MainWindow window;
    EXPECT_FALSE(window.windowIcon().isNull());
    const QPixmap built = appIcon().pixmap(48, 48);
    ASSERT_FALSE(built.isNull());

    // An icon theme where "tarnwick" is a plain red square.
    QTemporaryDir themes;
    ASSERT_TRUE(themes.isValid());
    const QString folder = themes.filePath(QStringLiteral("hicolor/48x48/apps"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage red(48, 48, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder + QStringLiteral("/tarnwick.png")));
    QFile index(themes.filePath(QStringLiteral("hicolor/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(
        "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
        "[48x48/apps]\nSize=48\nContext=Applications\nType=Fixed\n");
    index.close();
    const QStringList paths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    const QImage installed = appIcon().pixmap(48, 48).toImage();
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(theme);
    ASSERT_FALSE(installed.isNull());
    EXPECT_EQ(installed.pixelColor(24, 24), QColor(Qt::red));
    EXPECT_NE(built.toImage().pixelColor(24, 24), QColor(Qt::red));
}

}  // namespace
}  // namespace tarnwick
