#pragma once

#include "command.h"

namespace tarnwick {

// `help [command]`, `-h`, `--help`: the main help, or the help of one listed command.
class HelpCommand : public Command {
public:
    HelpCommand();
    int execute(CommandContext& context, const QStringList& args) const override;

    // The main help, ending with a line break; also what a bare `tarnwick` writes.
    static QString mainText();
    // Where the launcher that users put on their PATH is on this platform.
    static QString launcherPath();
};

}  // namespace tarnwick
