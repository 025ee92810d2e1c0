#include "main_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace tarnwick {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("content"));
    setCentralWidget(central);
    resize(contentSize);
    setMinimumSize(minimumContentSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, contentSize,
                                        screen->availableGeometry()));
    }
    setWindowTitle(QStringLiteral("Tarnwick"));
}

}  // namespace tarnwick
