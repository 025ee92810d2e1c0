#include "main_window.h"

#include "settings.h"
#include "texts_shell.h"
#include "window_place.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QStyle>

namespace tarnwick {

QIcon appIcon() {
    return QIcon::fromTheme(QStringLiteral("tarnwick"),
                            QIcon(QStringLiteral(":/icons/tarnwick.svg")));
}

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
    setWindowTitle(ShellTexts().windowTitle());
    setWindowIcon(appIcon());
    _settle.setSingleShot(true);
    _settle.setInterval(settleMs);
    connect(&_settle, &QTimer::timeout, this, &MainWindow::_storePlace);
}

MainWindow::~MainWindow() {
    // However the program ends (Quit on the consent gate ends the loop without a close).
    _storePlace();
}

void MainWindow::keepPlaceIn(Settings& settings) {
    QList<QRect> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) {
        areas << primary->availableGeometry();
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) {
            areas << screen->availableGeometry();
        }
    }
    const QRect place =
        openingGeometry(parseWindowGeometry(settings.windowGeometry()), contentSize, areas);
    // On a screen smaller than the minimum the window still fits on it.
    setMinimumSize(minimumContentSize.boundedTo(place.size()));
    setGeometry(place);
    _maximizeOnShow = settings.windowMaximized();
    _settings = &settings;
}

void MainWindow::showPlaced() {
    if (_maximizeOnShow) {
        showMaximized();
    } else {
        show();
    }
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    _placeChanged();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    _placeChanged();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(ShellTexts().windowTitle());
        // Widgets that read the locale when they paint (dates, numbers) repaint with the new
        // one; the screens redraw from the state's notification.
        setLocale(QLocale());
        update();
    }
    if (event->type() == QEvent::WindowStateChange) {
        _placeChanged();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    _storePlace();
    QMainWindow::closeEvent(event);
}

void MainWindow::_placeChanged() {
    // Only what the user (or the window manager) did; not the placing before the first show.
    if (_settings && isVisible()) {
        _settle.start();
    }
}

void MainWindow::_storePlace() {
    _settle.stop();
    if (!_settings || !isVisible()) {
        return;
    }
    // The normal geometry: a maximised window comes back maximised over the place it had.
    _settings->setWindowPlace(windowGeometryText(normalGeometry()),
                              windowState().testFlag(Qt::WindowMaximized));
}

}  // namespace tarnwick
