#pragma once

#include <QStringList>

class QMainWindow;

namespace tarnwick {

class MethodMessenger;

// What the host hands to the library: the messenger that carries the channels to the host (the
// update channel) and the main window, whose central area the desktop interface fills.
struct HostContext {
    MethodMessenger* messenger = nullptr;
    QMainWindow* window = nullptr;
};

// The library's entry, given the process arguments without the program path. With "--cli"
// first it runs the command line and ends the process. Otherwise it starts the desktop
// interface and returns true once it is running, or false when it cannot start.
bool main(const QStringList& args);
bool main(const QStringList& args, const HostContext& host);

}  // namespace tarnwick
