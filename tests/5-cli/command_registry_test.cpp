#include "command_registry.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <set>

namespace tarnwick {
namespace {

// What the parser, the help and the generated shell files take for granted about the table:
// a word or an option spelling means one thing, and every row has what they print.
TEST(CommandRegistry, WordsAndOptionsAreUniqueAndComplete) {
    std::set<QString> words;
    for (const auto& command : commands()) {
        SCOPED_TRACE(command->name.toStdString());
        for (const QString& word : QStringList{command->name} + command->aliases) {
            EXPECT_TRUE(words.insert(word).second) << "runs two commands: " << word;
            EXPECT_EQ(findCommand(word), command.get()) << word;
        }
        EXPECT_FALSE(command->description.isEmpty());
        std::set<QString> spellings;
        for (const CommandOption& option : command->options) {
            SCOPED_TRACE(option.name.toStdString());
            EXPECT_TRUE(spellings.insert("--" + option.name).second);
            if (!option.shortName.isEmpty()) {
                EXPECT_TRUE(option.shortName.size() == 2 && option.shortName[0] == '-');
                EXPECT_TRUE(spellings.insert(option.shortName).second);
            }
            EXPECT_FALSE(option.summary.isEmpty()) << "the shells would list it bare";
            if (!option.excludes.isEmpty()) {
                const CommandOption* other = command->option(option.excludes);
                ASSERT_NE(other, nullptr) << "excludes an unknown option";
                EXPECT_EQ(other->excludes, option.name) << "excluded one way only";
            }
            if (option.takesValue() == false) {
                EXPECT_EQ(option.kind, ValueKind::text) << "a flag has no value to complete";
            }
        }
        if (command->listed) {
            EXPECT_NE(command->option("help"), nullptr) << "takes no --help";
            EXPECT_TRUE(
                command->help().startsWith("tarnwick " + command->name + QString::fromUtf8(" — ")))
                << command->help();
            EXPECT_TRUE(command->help().endsWith('\n'));
        }
    }
    EXPECT_EQ(findCommand("frobnicate"), nullptr);
    EXPECT_EQ(listedCommandNames(), "scan and sites");
}

// The parser takes its flags, value options and short forms from the same rows.
TEST(CommandRegistry, ParsingFollowsTheOptionRows) {
    const Command& scan = *findCommand("scan");
    const Args args = scan.parse({"-j", "-o", "r.csv", "--site=a,b", "--no-proxy", "ravelin"});
    EXPECT_EQ(args.flags, (std::set<QString>{"json", "no-proxy"}));
    EXPECT_EQ(args.all("out"), QStringList{"r.csv"});
    EXPECT_EQ(args.all("site"), QStringList{"a,b"});
    EXPECT_EQ(args.positionals, QStringList{"ravelin"});
    try {
        findCommand("sites")->parse({"--out", "r.csv"});
        ADD_FAILURE() << "sites took --out";
    } catch (const CliError& error) {
        EXPECT_EQ(error.message, "unknown option '--out' for 'sites' (see tarnwick sites --help)");
    }
}

}  // namespace
}  // namespace tarnwick
