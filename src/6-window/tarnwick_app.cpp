/*
 * Sets up the look of the whole process once, then owns the main window and puts the shell over
 * the given state into it.
 */
#include "tarnwick_app.h"

#include "accessibility/accessible_controls.h"
#include "app_state.h"
#include "main_window.h"
#include "theme/app_style.h"

#include <QApplication>
#if __has_include("screens/shell/shell.h")
#include "screens/shell/shell.h"
#define TARNWICK_HAS_SHELL 1
#endif

namespace tarnwick {

TarnwickApp::TarnwickApp() {
    // Static, so a second TarnwickApp in the same process does not apply the theme again.
    static bool themed = false;
    if (!themed) {
        themed = true;
        applyTheme(*qApp);
        installAccessibility();
        // Docks and window lists match the window to the installed desktop entry and its icon.
        QGuiApplication::setDesktopFileName(QStringLiteral("tarnwick"));
    }
}

TarnwickApp::~TarnwickApp() {
    _window.reset();
}

void TarnwickApp::closeWindow() {
    _window.reset();
}

MainWindow& TarnwickApp::show(AppState& state) {
    // A second call destroys the earlier window, so references to it from before become invalid.
    _window = std::make_unique<MainWindow>();
    _window->keepPlaceIn(state.settings());
#ifdef TARNWICK_HAS_SHELL
    _window->setCentralWidget(new Shell(state));
#endif
    _window->showPlaced();
    return *_window;
}

}  // namespace tarnwick
