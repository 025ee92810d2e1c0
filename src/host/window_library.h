#pragma once

#include <QString>
#include <QStringList>

namespace tarnwick {

// Whether a window can be shown at all: a display to draw on (DISPLAY or WAYLAND_DISPLAY), or a
// Qt platform chosen explicitly (QT_QPA_PLATFORM, such as offscreen). Always true on macOS.
bool displayAvailable();

// Window mode: opens the window library, which creates the application object and shows the
// main window, and returns the exit code. Without a display, or when the library cannot be
// opened, one line on standard error and a non-zero code instead.
int runWindow(int& argc, char** argv, const QStringList& args);

}  // namespace tarnwick
