#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Offscreen unless a run asks for a real display server (tests/6-window/under_weston.sh).
    qputenv("QT_QPA_PLATFORM", qgetenv("TARNWICK_TEST_PLATFORM").isEmpty()
                                   ? QByteArray("offscreen")
                                   : qgetenv("TARNWICK_TEST_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
