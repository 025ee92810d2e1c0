#pragma once

#include "cli_support.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace tarnwick {

class SiteCatalog;

// What a shell offers for an option's value.
enum class ValueKind { text, siteIds, categoryIds, reportFile, file, proxy };

// One option of a command. The same row drives the parser, the help text, the shell
// completions and the manual page's list of options.
struct CommandOption {
    // The long name without its dashes: "json".
    QString name{};
    // The short form with its dash, "-j", or empty.
    QString shortName{};
    // Empty for a flag; otherwise the value's name as help shows it: "id" for "--site <id>".
    QString valueName{};
    // The help text's description; a line break continues it in the description column.
    QString help{};
    // A few words for the shells' lists: "One JSON object per line".
    QString summary{};
    ValueKind kind = ValueKind::text;
    bool repeatable = false;
    // Whether help shows the short form ("-h, --help"); the others are kept for scripts and
    // shown by the manual page and the completions.
    bool shortInHelp = false;
    // The long name of an option that cannot be given with this one.
    QString excludes{};

    bool takesValue() const { return !valueName.isEmpty(); }
    // "--site <id>", "-h, --help": the help text's left column.
    QString helpLabel() const;
};

// The -h/--help option every command takes.
CommandOption helpOption(const QString& summary);

// The options' lines as help lists them: two blanks, the label in 24 columns, the description.
QString optionLines(const std::vector<CommandOption>& options);

// "[--json] [--core] [--category <id>]": the options, --help left out, as a usage line shows
// them.
QString bracketedOptions(const std::vector<CommandOption>& options);

// A form of a command that one of its flags turns on, with options of its own: `sites --check`.
struct CommandMode {
    // The flag's long name; its row is among the options, so that the mode's parser takes it.
    QString flag{};
    std::vector<CommandOption> options{};
};

// What a command runs with: the one reporter of the run and, for the commands that need it,
// the decoded catalogue.
struct CommandContext {
    Reporter& reporter;
    const SiteCatalog* catalog = nullptr;
};

// One command of the command line. Each is a subclass that fills the fields in its
// constructor; the registry (command_registry.h) holds one of each.
class Command {
public:
    virtual ~Command() = default;

    // The word that runs it: "scan".
    QString name;
    // Other words that run it: "-h", "--help".
    QStringList aliases;
    // One line for the main help and the shells' lists.
    QString description;
    // What follows the name in the main help's usage lines: "<handle>... [options]".
    QString usage;
    // The positional arguments' name for the shells ("handle"), empty when there are none.
    QString positional;
    std::vector<CommandOption> options;
    // Forms with options of their own, each turned on by its flag given as a whole argument.
    std::vector<CommandMode> modes;
    // Lines for the main help's examples.
    QStringList examples;
    // Listed among the commands of the main help, and a help topic (scan, sites).
    bool listed = true;
    // Loads the catalogue before it runs, and so does an unknown command.
    bool needsCatalog = true;
    // The main help lists its options.
    bool optionsInMainHelp = false;

    // Returns the exit code or throws CliError.
    virtual int execute(CommandContext& context, const QStringList& args) const = 0;
    // The command's own help text, ending with a line break.
    virtual QString help() const { return {}; }

    // Whether the word runs this command.
    bool answersTo(const QString& word) const { return word == name || aliases.contains(word); }
    // The mode whose flag is among the arguments, or nullptr.
    const CommandMode* modeOf(const QStringList& args) const;
    // The arguments parsed against the options of their mode, or the command's own. Throws a
    // usage CliError.
    Args parse(const QStringList& args) const;
    // The option with this long name, the command's own first, then its modes', or nullptr.
    const CommandOption* option(const QString& longName) const;
};

}  // namespace tarnwick
