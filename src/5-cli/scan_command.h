#pragma once

#include "command.h"

namespace tarnwick {

// `scan <handle>...`: checks handles across the selected sites, one handle after another, and
// prints each handle's rows when its scan is complete.
class ScanCommand : public Command {
public:
    ScanCommand();
    int execute(CommandContext& context, const QStringList& args) const override;
    QString help() const override;
};

}  // namespace tarnwick
