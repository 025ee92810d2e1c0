#pragma once

#include "command.h"

namespace tarnwick {

// `version`, `-v`, `--version`: the version line.
class VersionCommand : public Command {
public:
    VersionCommand();
    int execute(CommandContext& context, const QStringList& args) const override;

    static QString text();
};

}  // namespace tarnwick
