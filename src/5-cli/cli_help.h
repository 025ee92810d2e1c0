#pragma once

#include <QString>

namespace tarnwick {

// The help texts of the command line. Each ends with a line break; the writer adds one more.
struct CliHelp {
    static QString main();
    static QString scan();
    static QString sites();
    static QString version();
    // Where the launcher that users put on their PATH is on this platform.
    static QString launcherPath();
};

}  // namespace tarnwick
