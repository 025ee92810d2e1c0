#include "main_window.h"

#include "support/qt_print.h"

#include <QGuiApplication>
#include <QScreen>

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

}  // namespace
}  // namespace tarnwick
