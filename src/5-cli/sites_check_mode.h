#pragma once

#include "command.h"

namespace tarnwick {

// `sites --check`: tests the selected sites' rules with a handle known to have a profile and a
// made-up one, keeps the outcome for later scans and prints it.
int checkSites(CommandContext& context, const Args& args);

}  // namespace tarnwick
