#pragma once

#include <QStringList>

namespace tarnwick {

class UpdateHost;

// The window start-up, called once a QApplication exists: settings, the environment overrides,
// the update service over the host's updater (none: no updates), the catalogue, the application
// state and the main window. Runs the event loop and returns the exit code; a start-up failure is
// written to standard error and returned as non-zero before anything is shown.
int windowMain(UpdateHost* updateHost, const QStringList& args);

}  // namespace tarnwick
