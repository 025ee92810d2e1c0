#include "main.h"

#include "cli/cli.h"

#include <cstdio>

namespace tarnwick {

bool main(const QStringList& args) {
    if (!args.isEmpty() && args.first() == QLatin1String("--cli")) {
        runCli(args.mid(1));
    }
    std::fputs(
        "tarnwick: the desktop window is not available yet; use the command line "
        "(tarnwick --help)\n",
        stderr);
    return false;
}

bool main(const QStringList& args, const HostContext& host) {
    // The desktop interface takes the host's messenger and window once it exists.
    Q_UNUSED(host);
    return main(args);
}

}  // namespace tarnwick
