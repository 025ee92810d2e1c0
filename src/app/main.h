#pragma once

#include <QStringList>

namespace tarnwick {

// The library's entry, given the process arguments without the program path. With "--cli"
// first it runs the command line and ends the process. Otherwise it starts the desktop
// interface and returns true once it is running, or false when it cannot start.
bool main(const QStringList& args);

}  // namespace tarnwick
