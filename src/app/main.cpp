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

}  // namespace tarnwick
