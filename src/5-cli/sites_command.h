#pragma once

#include "command.h"

namespace tarnwick {

// `sites`: the catalogue's sites by category, as text or one JSON record.
class SitesCommand : public Command {
public:
    SitesCommand();
    int execute(CommandContext& context, const QStringList& args) const override;
    QString help() const override;
};

}  // namespace tarnwick
