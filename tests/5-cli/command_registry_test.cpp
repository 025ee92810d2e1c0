/*
 * Checks the table of commands as data, then the parsing built on it. The first test walks through
 * each command, its modes and their option rows, looking for clashes and gaps. The second parses
 * real and made-up commands, to show that a row in the table is enough for an option to be
 * accepted and a missing row enough for it to be refused.
 */
#include "command_registry.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tarnwick {
namespace {

// What the parser, the help and the generated shell files take for granted about the table:
// a word or an option spelling means one thing, and every row has what they print.
TEST(CommandRegistry, WordsAndOptionsAreUniqueAndComplete) {
    // One set for all commands, so an alias may not repeat the name or alias of another command
    // either.
    std::set<QString> words;
    for (const auto& command : commands()) {
        SCOPED_TRACE(command->name.toStdString());
        for (const QString& word : QStringList{command->name} + command->aliases) {
            EXPECT_TRUE(words.insert(word).second) << "runs two commands: " << word;
            EXPECT_EQ(findCommand(word), command.get()) << word;
        }
        EXPECT_FALSE(command->description.isEmpty());
        // The command's own rows, then each mode's: a mode's parser sees only its own.
        std::vector<std::vector<CommandOption>> forms{command->options};
        for (const CommandMode& mode : command->modes) {
            forms.push_back(mode.options);
            EXPECT_NE(command->option(mode.flag), nullptr) << "no row for --" << mode.flag;
        }
        for (const std::vector<CommandOption>& options : forms) {
            // A new set for each form: a command and its mode may both have an option of the same
            // name, but one form may not have it twice. Long and short spellings share the set.
            std::set<QString> spellings;
            for (const CommandOption& option : options) {
                SCOPED_TRACE(option.name.toStdString());
                EXPECT_TRUE(spellings.insert("--" + option.name).second);
                if (!option.shortName.isEmpty()) {
                    EXPECT_TRUE(option.shortName.size() == 2 && option.shortName[0] == '-');
                    EXPECT_TRUE(spellings.insert(option.shortName).second);
                }
                EXPECT_FALSE(option.summary.isEmpty()) << "the shells would list it bare";
                if (!option.excludes.isEmpty()) {
                    const auto other =
                        std::find_if(options.begin(), options.end(),
                                     [&](const auto& o) { return o.name == option.excludes; });
                    // ASSERT and not EXPECT, because the next line reads through the iterator. The
                    // search stays within the form, so an option cannot exclude one that belongs
                    // to another mode.
                    ASSERT_NE(other, options.end()) << "excludes an unknown option";
                    EXPECT_EQ(other->excludes, option.name) << "excluded one way only";
                }
                if (option.takesValue() == false) {
                    EXPECT_EQ(option.kind, ValueKind::text) << "a flag has no value to complete";
                }
            }
        }
        // Commands that are not listed are exempt from having a help option and help text in this
        // shape.
        if (command->listed) {
            EXPECT_NE(command->option("help"), nullptr) << "takes no --help";
            EXPECT_TRUE(
                command->help().startsWith("tarnwick " + command->name + QString::fromUtf8(" — ")))
                << command->help();
            EXPECT_TRUE(command->help().endsWith('\n'));
        }
    }
    EXPECT_EQ(findCommand("frobnicate"), nullptr);
    EXPECT_EQ(listedCommandNames(), "scan, sites and report");
}

// The parser takes its flags, value options and short forms from the same rows.
TEST(CommandRegistry, ParsingFollowsTheOptionRows) {
    const Command& scan = *findCommand("scan");
    // "a,b" stays one value here; the parser does not split lists.
    const Args args = scan.parse({"-j", "-o", "r.csv", "--site=a,b", "--no-proxy", "ravelin"});
    EXPECT_EQ(args.flags, (std::set<QString>{"json", "no-proxy"}));
    EXPECT_EQ(args.all("out"), QStringList{"r.csv"});
    EXPECT_EQ(args.all("site"), QStringList{"a,b"});
    EXPECT_EQ(args.positionals, QStringList{"ravelin"});

    // A mode's flag, given as a whole argument anywhere, switches to the mode's rows.
    struct Moded : Command {
        Moded() {
            name = "moded";
            // A made-up command with one option of its own and a mode with two others, so that the
            // outcome shows which set of rows was used.
            options = {{.name = "plain", .summary = "p"}};
            modes = {{.flag = "deep",
                      .options = {{.name = "deep", .summary = "d"},
                                  {.name = "depth", .valueName = "n", .summary = "n"}}}};
        }
        // Not called in this test: parse and modeOf work from the rows alone.
        int execute(CommandContext&, const QStringList&) const override { return 0; }
    } moded;
    EXPECT_EQ(moded.parse({"--plain"}).flags, std::set<QString>{"plain"});
    // The mode's flag comes last here, so the mode has to be settled before the first option is
    // parsed. Reading from left to right would refuse --depth.
    EXPECT_EQ(moded.parse({"--depth=3", "--deep"}).value("depth"), "3");
    EXPECT_EQ(moded.modeOf({"x", "--deep"}), &moded.modes.front());
    // With "=1" attached it is no longer the whole argument, so the mode is not entered.
    EXPECT_EQ(moded.modeOf({"--deep=1"}), nullptr);
    // Each set of rows is closed to the other: --plain is unknown once --deep is there, and
    // --depth is unknown without it.
    for (const QStringList& args :
         {QStringList{"--deep", "--plain"}, QStringList{"--depth", "3"}}) {
        EXPECT_THROW(moded.parse(args), CliError) << args.join(' ');
    }
    try {
        findCommand("sites")->parse({"--out", "r.csv"});
        ADD_FAILURE() << "sites took --out";
    } catch (const CliError& error) {
        EXPECT_EQ(error.message, "unknown option '--out' for 'sites' (see tarnwick sites --help)");
    }
}

}  // namespace
}  // namespace tarnwick
