#include "cli/cli.h"

namespace tarnwick {

// Placeholder until the scan command lands; replaced by the real command.
int Cli::_scan(const QStringList&) {
    throw CliError::internal(QStringLiteral("the scan command is not built yet"));
}

}  // namespace tarnwick
