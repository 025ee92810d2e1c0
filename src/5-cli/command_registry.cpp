/*
 * Builds the command objects once and answers lookups from that list: findCommand() tries a word
 * on each command in turn, and listedCommandNames() joins the names marked as listed into a
 * phrase. Both go through commands(), so the order in makeCommands() decides which match wins and
 * how the phrase reads.
 */
#include "command_registry.h"

#include "help_command.h"
#include "report_command.h"
#include "scan_command.h"
#include "sites_command.h"
#include "version_command.h"

namespace tarnwick {

namespace {

std::vector<std::unique_ptr<const Command>> makeCommands() {
    std::vector<std::unique_ptr<const Command>> all;
    all.push_back(std::make_unique<ScanCommand>());
    all.push_back(std::make_unique<SitesCommand>());
    all.push_back(std::make_unique<ReportCommand>());
    all.push_back(std::make_unique<HelpCommand>());
    all.push_back(std::make_unique<VersionCommand>());
    return all;
}

}  // namespace

const std::vector<std::unique_ptr<const Command>>& commands() {
    // Built on the first call and kept until the program exits, so the raw pointers findCommand()
    // hands out stay valid between calls.
    static const std::vector<std::unique_ptr<const Command>> all = makeCommands();
    return all;
}

const Command* findCommand(const QString& word) {
    for (const auto& command : commands()) {
        if (command->answersTo(word)) {
            return command.get();
        }
    }
    return nullptr;
}

QString listedCommandNames() {
    QStringList names;
    for (const auto& command : commands()) {
        if (command->listed) {
            names << command->name;
        }
    }
    // No names give an empty string and one name stands alone; "and" needs at least two.
    if (names.size() < 2) {
        return names.join(QString());
    }
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

}  // namespace tarnwick
