#pragma once

#include <QStringList>

namespace tarnwick {

// Runs one command line and ends the process with its exit code.
[[noreturn]] void runCli(const QStringList& args);
// The same run without ending the process: flushes both streams and returns the exit code.
int runCliForCode(const QStringList& args);

}  // namespace tarnwick
