/*
 * Exercises the argument parser with a fixed set of scan-like options, apart from the real command
 * table, and the splitting of comma lists. The parser sorts arguments into flags, option values
 * and positionals and throws a CliError on the first one it cannot place. It leaves values as
 * typed; splitList breaks them up afterwards.
 */
#include "cli_support.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// The three groups are flags without a value, short spellings with the long name each stands for,
// and options that need a value. Results are always looked up by long name.
Args parseScan(const QStringList& args) {
    return Args::parse(args, "scan", {"json", "quiet", "all", "core", "no-manual", "help"},
                       {{"-h", "help"}, {"-q", "quiet"}, {"-j", "json"}, {"-o", "out"}},
                       {"site", "category", "timeout", "concurrency", "out"});
}

TEST(Args, ParsesFlagsOptionsAndPositionals) {
    const Args args =
        parseScan({"alice", "-j", "--site", "github", "--site=gitlab,codeberg", "-", "--timeout",
                   "5", "--timeout=7", "-o", "-x.csv", "--json", "--out=", "--", "--core", "-q"});
    // A lone "-" is a positional, and so is whatever follows "--", which is itself dropped. That
    // is why neither core nor quiet is among the flags below.
    EXPECT_EQ(args.positionals, (QStringList{"alice", "-", "--core", "-q"}));
    EXPECT_EQ(args.flags, (std::set<QString>{"json"}));
    EXPECT_EQ(args.all("site"), (QStringList{"github", "gitlab,codeberg"}));
    // A repeated single-value option is decided by its last occurrence; "=" with nothing after
    // it is an empty value; a value may begin with a dash.
    EXPECT_EQ(args.value("timeout"), "7");
    EXPECT_EQ(args.all("out"), (QStringList{"-x.csv", ""}));
    EXPECT_EQ(args.value("out"), "");
    // An option that was not given has no value at all, unlike "--out=", whose value is the empty
    // string.
    EXPECT_EQ(args.value("category"), std::nullopt);
    EXPECT_TRUE(args.all("category").isEmpty());
    EXPECT_FALSE(args.has("core"));
}

TEST(Args, Failures) {
    struct Case {
        QStringList args;
        QString message;
    };
    // Short flags cannot be bundled, so "-jq" is unknown as a whole. Messages name the long form
    // even for "-o", and cut an unknown option at its "=". With two bad options the first is
    // reported.
    const std::vector<Case> cases = {
        {{"-jq"}, "unknown option '-jq' for 'scan' (see tarnwick scan --help)"},
        {{"-x"}, "unknown option '-x' for 'scan' (see tarnwick scan --help)"},
        {{"--frob=1"}, "unknown option '--frob' for 'scan' (see tarnwick scan --help)"},
        {{"---"}, "unknown option '---' for 'scan' (see tarnwick scan --help)"},
        {{"--site"}, "--site needs a value"},
        {{"alice", "-o"}, "--out needs a value"},
        {{"--json=1"}, "--json takes no value"},
        {{"--json="}, "--json takes no value"},
        {{"--quiet", "--bad", "--alsobad"},
         "unknown option '--bad' for 'scan' (see tarnwick scan --help)"},
    };
    for (const Case& c : cases) {
        try {
            parseScan(c.args);
            ADD_FAILURE() << "no error for " << c.args.join(' ').toStdString();
        } catch (const CliError& error) {
            EXPECT_EQ(error.code, "usage");
            EXPECT_EQ(error.exitCode, 2);
            EXPECT_EQ(error.message, c.message);
        }
    }
}

TEST(Args, SplitList) {
    // Items are trimmed and lower-cased and blank ones dropped, across all arguments in order.
    // Duplicates stay: github comes out twice.
    EXPECT_EQ(splitList({" GitHub, ,gitlab ", "", "Codeberg,github"}),
              (QStringList{"github", "gitlab", "codeberg", "github"}));
    EXPECT_TRUE(splitList({",, ,"}).isEmpty());
}

}  // namespace
}  // namespace tarnwick
