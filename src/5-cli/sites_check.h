#pragma once

#include "command.h"

namespace tarnwick {

// `sites --check`: tests the selected sites' rules with a handle known to have a profile and a
// made-up one, keeps the outcome for later scans and prints it. `help` is the sites help, which
// --help prints.
int checkSites(CommandContext& context, const QStringList& args, const QString& help);

}  // namespace tarnwick
