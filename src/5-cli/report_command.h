#pragma once

#include "command.h"

namespace tarnwick {

// `report FILE... --out FILE`: the report of scans already made, from the JSON lines that
// `scan --json` wrote (one run's, or the shards of a run spread over several machines).
class ReportCommand : public Command {
public:
    ReportCommand();
    int execute(CommandContext& context, const QStringList& args) const override;
    QString help() const override;
};

}  // namespace tarnwick
