#pragma once

#include "command.h"

#include <memory>
#include <vector>

namespace tarnwick {

// Every command of the command line, one of each, in the order the main help, the unknown
// command's message and the shells list them. A new command is a Command subclass and one line
// in commands().
const std::vector<std::unique_ptr<const Command>>& commands();

// The command a word runs, or nullptr.
const Command* findCommand(const QString& word);

// The commands listed in the main help, as the unknown command's message names them: "scan and
// sites".
QString listedCommandNames();

}  // namespace tarnwick
