/*
 * Runs the command-line program through a harness and compares exit codes, standard output and
 * standard error, much of it character by character. The fixture gives each test its own harness
 * with a four-site catalogue; the test then changes arguments, environment, catalogue or home
 * folder before it calls run. Help texts are kept as lists of lines, and part of the scan help is
 * cut out of the main help. Errors go to standard error as text and, with --json, to standard
 * output as a record too: exit 2 stands for wrong usage, 4 for data that could not be loaded.
 */
#include "support/cli_runner.h"
#include "support/ordinary_account.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace tarnwick {
namespace {

using test::CliHarness;
using test::CliRun;
using test::linesOf;

// Each entry is there for an edge case: an id longer than its column, a category without sites,
// and a core site, Orphan, whose category is not declared. Two of the four sites are core.
// Changing an entry changes counts in several tests below.
const QByteArray smallCatalog = R"({
  "categories": [
    {"id": "developer", "name": "Developer", "nameZh": "开发者"},
    {"id": "social", "name": "Social"},
    {"id": "empty", "name": "Nothing here"}
  ],
  "sites": [
    {"id": "GitHub", "name": "GitHub", "category": "developer", "core": true,
     "url": "https://github.com/{}", "errorType": "status_code"},
    {"id": "AVeryLongSiteIdentifierHere", "name": "Long", "category": "developer",
     "url": "https://long.example/{}", "errorType": "status_code"},
    {"id": "Mastodon", "name": "Mastodon", "category": "social",
     "url": "https://mastodon.social/@{}", "errorType": "status_code"},
    {"id": "Orphan", "name": "Orphan", "category": "nowhere", "core": true,
     "url": "https://orphan.example/{}", "errorType": "status_code"}
  ],
  "excluded": [{"name": "Minds", "url": "https://www.minds.com/{}"}]
})";

// The main help, line by line as the users' manual gives it; the install line names the
// launcher of this build.
QStringList expectedMainHelp() {
    // Cleaned of "." and ".." parts and doubled slashes, as the expected install line has to match
    // the program's text exactly.
    const QString launcher = QDir::cleanPath(QStringLiteral(TARNWICK_LAUNCHER_PATH));
    return {
        QString::fromUtf8(
            "tarnwick 1.1.0 — check public profiles for a username from the command line"),
        "",
        "Usage:",
        "  tarnwick scan <handle>... [options]",
        "  tarnwick sites [options]",
        "  tarnwick report <file>... --out <file>",
        "  tarnwick --help | --version",
        "",
        "Commands:",
        "  scan       Check one or more handles across the catalogue",
        "  sites      List the sites the scan can query",
        "  report     Write the report of scans from their JSON lines",
        "",
        "Scan options:",
        "  --json                  One JSON object per line (results, summary, done)",
        "  --all                   Print every site, including \"not found\"",
        "  --core                  Only the 45 core sites",
        "  --site <id>             Only these sites (repeatable or comma-separated)",
        "  --category <id>         Only these categories (repeatable or comma-separated)",
        "  --region <codes>        Regional sites besides the global ones: cn,ru, all or none",
        "                          (default: the window's choice, else the locale's)",
        "  --timeout <seconds>     Per-request timeout (default 12)",
        "  --concurrency <n>       Parallel requests per handle (default 12, max 32)",
        "  --out <file>            Also write a .csv, .json, .html, .xlsx or .md report",
        "  --no-manual             Leave out the by-hand rows of a full scan (X, Facebook, VK, "
        "Minds)",
        "  --input <file>          Also scan the handles in a file, one a line (- is stdin)",
        "  --proxy <url>           Send every request through this proxy, as in",
        "                          socks5h://127.0.0.1:9050 (Tor) or http://host:3128",
        "  --no-proxy              Ignore the proxy environment (http_proxy, https_proxy,",
        "                          all_proxy)",
        "  --quiet                 No progress on stderr",
        "",
        "Examples:",
        "  tarnwick scan ravelin",
        "  tarnwick scan ravelin osterby --core",
        "  tarnwick scan ravelin --site github,gitlab --json",
        "  tarnwick scan ravelin --category developer --out ravelin.csv",
        "  tarnwick sites --category social",
        "  tarnwick report shard-*.jsonl --out cases.xlsx",
        "",
        "Exit codes:",
        "  0  scan finished and at least one profile was found",
        "  1  scan finished and nothing was found",
        "  2  bad arguments or an invalid handle",
        "  4  the catalogue or the preferences could not be loaded, the proxy could",
        "     not be used, sites --check could not save its outcome, or something",
        "     unexpected failed",
        "  130  interrupted with Ctrl+C (SIGINT)",
        "  143  ended with SIGTERM",
        "       (as the shell shows a program that a signal ended; a report that was",
        "       being written keeps its old file)",
        "",
        "Install it on your PATH (the tool is inside the app, there is nothing else to",
        "download):",
        QStringLiteral("  sudo ln -sf \"%1\" /usr/local/bin/tarnwick").arg(launcher),
        "",
        "Only public profile pages are requested, the same requests the app makes. A",
        "missing result does not prove an account does not exist, and a blocked check",
        "means the site refused an automated request.",
        "",
    };
}

QStringList expectedScanHelp() {
    // Takes the 17 lines from "--json" (index 14) to "--quiet" (index 30), so the scan options are
    // written down once. Adding or removing a line in or above that block of the main help means
    // changing these two numbers. The by-hand rows entry is two literals but one line.
    QStringList options = expectedMainHelp().mid(14, 17);
    return QStringList{
               QString::fromUtf8("tarnwick scan — check one or more handles"),
               "",
               "Usage:",
               "  tarnwick scan <handle>... [options]",
               "",
               "One handle per argument. Commas, semicolons and newlines inside an argument",
               "separate several handles; a space does not, so \"Corin Vale\" is rejected as one",
               "invalid handle instead of being cut to \"Corin\".",
               "",
               "--input may be given more than once: the files are read in turn after the",
               "handles given as arguments, and a handle repeated anywhere is scanned once.",
               "",
               "Options:",
           } +
           options +
           QStringList{
               "  -h, --help              This help",
               "",
               "The JSON stream has three record types:",
               R"(  {"type":"result","handle":"ravelin","site":"GitHub","name":"GitHub",)",
               R"(   "category":"developer","verdict":"found","rule":"claimedStatus",)",
               R"(   "url":"https://github.com/ravelin","code":200,"elapsedMs":118})",
               R"(  {"type":"summary","handle":"ravelin","sites":184,"scanned":180,)",
               R"(   "checked":176,"found":25,"notFound":140,"blocked":8,"unclear":3,)",
               R"(   "skipped":0,"failed":0,"manual":4,"elapsedMs":12345})",
               R"(  {"type":"done","handles":1,"found":25,...,"elapsedMs":12345})",
               "",
               "Site ids are the names shown by `tarnwick sites` (GitHub, GitLab); --site",
               "and --category ignore case.",
               "",
               "Verdicts: found, notFound, blocked, unclear, skipped, failed, manual. Manual",
               "rows are links for a by-hand look at X, Facebook, VK and Minds; they are not",
               "requests and are not counted as found, missing or checked.",
               "",
               "Examples:",
               "  tarnwick scan ravelin",
               "  tarnwick scan ravelin osterby --core",
               "  tarnwick scan ravelin --site github,gitlab --json",
               "  tarnwick scan ravelin --category developer --out ravelin.csv",
               "",
           };
}

// Written out in full and not cut from the main help, because some options read differently here:
// --concurrency, for one, is not "per handle".
const QStringList expectedSitesHelp = {
    QString::fromUtf8("tarnwick sites — list the sites a scan can query"),
    "",
    "Usage:",
    "  tarnwick sites [--json] [--core] [--category <id>] [--region <codes>]",
    "  tarnwick sites --check [--site <id>] [--category <id>] [--core] [options]",
    "",
    "The first column is the id accepted by `scan --site`; the last is the",
    "category id accepted by `scan --category`. A regional site's line ends with",
    "its region codes; all sites are those used everywhere plus the chosen regions.",
    "",
    "--check tests each selected site's rule from this computer: a handle known to",
    "have a profile there must be found, and a made-up one must not be. Later",
    "scans answer \"unclear\" where a site's rule failed its check (for 30 days).",
    "",
    "Check options:",
    "  --site <id>             Only these sites (repeatable or comma-separated)",
    "  --category <id>         Only these categories (repeatable or comma-separated)",
    "  --core                  Only the 45 core sites",
    "  --region <codes>        Regional sites besides the global ones: cn,ru, all or none",
    "                          (default: the window's choice, else the locale's)",
    "  --timeout <seconds>     Per-request timeout (default 12)",
    "  --concurrency <n>       Parallel requests (default 12, max 32)",
    "  --json                  One JSON object per line (check, checkSummary)",
    "  --proxy <url>           Send every request through this proxy, as a scan does",
    "  --no-proxy              Ignore the proxy environment",
    "  --quiet                 No progress on stderr",
    "",
    "Health: healthy, ruleBroken (the known profile was not found), falsePositive",
    "(the made-up handle was found), blocked, failed, unchecked (no known profile).",
    "Exit 0 when every checked site is healthy, 1 when any is not, 4 when the",
    "proxy could not be used or the outcome could not be saved.",
    "",
};

void expectLines(const QString& text, const QStringList& expected) {
    const QStringList lines = linesOf(text);
    // Runs to the end of the longer list, so a missing or surplus line fails as "<missing>" under
    // its own number instead of being passed over. EXPECT keeps going, so one run reports every
    // line that differs.
    for (qsizetype i = 0; i < std::max(lines.size(), expected.size()); ++i) {
        EXPECT_EQ(lines.value(i, "<missing>"), expected.value(i, "<missing>")) << "line " << i + 1;
    }
}

class Frame : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so a test may replace the catalogue or the
    // environment without putting them back.
    void SetUp() override { cli.writeSites(smallCatalog); }
    CliHarness cli;
};

TEST_F(Frame, MainHelpTextsAndWhereTheyGo) {
    const CliRun help = cli.run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    expectLines(help.out, expectedMainHelp());

    // Nothing after --cli: the same text on standard error, exit 2, no "tarnwick: " line.
    const CliRun bare = cli.run({});
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_EQ(bare.out, "");
    expectLines(bare.err, expectedMainHelp());

    // Comparing with the output of --help is enough here, since that was checked line by line
    // above.
    for (const char* word : {"-h", "help"}) {
        const CliRun run = cli.run({word});
        EXPECT_EQ(run.exitCode, 0) << word;
        EXPECT_EQ(run.out, help.out) << word;
    }
}

// The words of a text with the manual page's escapes and the README's line breaks undone.
QString wordsOf(QString text) {
    // simplified() also turns each run of spaces and line breaks into one space, so the wording is
    // found wherever a document wraps it.
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    return text.simplified();
}

TEST_F(Frame, ExitCodeFourHasOneWordingEverywhere) {
    const QStringList help = linesOf(cli.run({"--help"}).out);
    qsizetype first = 0;
    // The exit code entry starts with its number between two pairs of spaces, five characters in
    // all, which mid(5) takes off again.
    while (first < help.size() && !help[first].startsWith("  4  ")) {
        ++first;
    }
    // Without this line a help text lacking the entry would lead to reading past the end of the
    // list.
    ASSERT_LT(first, help.size());
    QString wording = help[first].mid(5);
    // Continuation lines are indented by at least five spaces. The entry for 130 has two, so the
    // loop ends there and does not pick up the indented remark further down.
    for (qsizetype i = first + 1; i < help.size() && help[i].startsWith("     "); ++i) {
        wording += ' ' + help[i].trimmed();
    }
    EXPECT_EQ(wording,
              "the catalogue or the preferences could not be loaded, the proxy could not "
              "be used, sites --check could not save its outcome, or something "
              "unexpected failed");
    // Letter case is ignored in the comparison, so a document may start the sentence with a
    // capital.
    for (const char* document : {"README.md", "dist/tarnwick.1.in"}) {
        QFile file(QDir(QStringLiteral(TARNWICK_SOURCE_DIR)).filePath(document));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << document;
        EXPECT_TRUE(
            wordsOf(QString::fromUtf8(file.readAll())).contains(wording, Qt::CaseInsensitive))
            << document;
    }
}

TEST_F(Frame, CommandHelpTexts) {
    struct Case {
        QStringList args;
        QStringList expected;
    };
    // Both spellings are covered, help before the command and help as its option. "not a handle"
    // would be an invalid handle, but the request for help wins over it.
    const std::vector<Case> cases = {
        {{"help", "scan"}, expectedScanHelp()},
        {{"--help", "sites"}, expectedSitesHelp},
        {{"scan", "--help"}, expectedScanHelp()},
        {{"scan", "-h", "not a handle"}, expectedScanHelp()},
        {{"sites", "--help"}, expectedSitesHelp},
        {{"sites", "-h"}, expectedSitesHelp},
    };
    for (const Case& c : cases) {
        const CliRun run = cli.run(c.args);
        EXPECT_EQ(run.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.err, "") << c.args.join(' ').toStdString();
        expectLines(run.out, c.expected);
    }
}

TEST_F(Frame, VersionAndHelpNeedNoData) {
    // A catalogue path that leads nowhere makes any attempt to load it fail, so exit 0 shows that
    // none was made. "help sites" works this way, while "sites --help" loads the data first, as
    // the test for broken data shows.
    cli.setSitesFile(cli.home() + "/does-not-exist.json");
    for (const char* word : {"-v", "--version", "version"}) {
        const CliRun run = cli.run({word});
        EXPECT_EQ(run.exitCode, 0) << word;
        EXPECT_EQ(run.out, "tarnwick 1.1.0 (Tarnwick, build 2)\n") << word;
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(cli.run({"help", "sites"}).exitCode, 0);
    // Nothing was loaded, so not even the support folder was made.
    EXPECT_FALSE(QFileInfo::exists(cli.home() + "/.local/share/Brackenfold/Tarnwick"));
}

TEST_F(Frame, UsageErrorsInTextAndJson) {
    struct Case {
        QStringList args;
        QString message;
        bool json;
    };
    // "SOCIAL,nope" is refused for its second part alone, as ids ignore case. "empty" is declared
    // in the catalogue but has no sites, and counts as unknown. In the last case both conditions
    // are valid, but Mastodon, the one social site, is not core.
    const std::vector<Case> cases = {
        {{"help", "--json"}, "no help for '--json'", true},
        {{"help", "frobnicate"}, "no help for 'frobnicate'", false},
        {{"sites", "--quiet"},
         "unknown option '--quiet' for 'sites' (see tarnwick sites --help)",
         false},
        {{"sites", "-j"}, "unknown option '-j' for 'sites' (see tarnwick sites --help)", false},
        {{"scan", "-jq", "alice"},
         "unknown option '-jq' for 'scan' (see tarnwick scan --help)",
         false},
        {{"sites", "--category"}, "--category needs a value", false},
        {{"sites", "--core=yes"}, "--core takes no value", false},
        {{"sites", "--json", "--core=yes"}, "--core takes no value", true},
        // --json after "--" still presets JSON errors before the command parses its options.
        {{"sites", "--bogus", "--", "--json"},
         "unknown option '--bogus' for 'sites' (see tarnwick sites --help)",
         true},
        {{"frobnicate", "--json"},
         "unknown command 'frobnicate' (the commands are scan, sites and report; see tarnwick "
         "--help)",
         true},
        {{"sites", "--category", "SOCIAL,nope"},
         "unknown category 'nope' (see tarnwick sites)",
         false},
        {{"sites", "--category", "empty"}, "unknown category 'empty' (see tarnwick sites)", false},
        {{"sites", "--core", "--category", "social"}, "no site matches that selection", false},
    };
    for (const Case& c : cases) {
        const std::string name = c.args.join(' ').toStdString();
        const CliRun run = cli.run(c.args);
        EXPECT_EQ(run.exitCode, 2) << name;
        // The text line is written whether or not JSON was asked for; the record on standard
        // output comes in addition.
        EXPECT_EQ(run.err, "tarnwick: " + c.message + "\n") << name;
        if (c.json) {
            // The message is put in without JSON escaping, which works because no case here has a
            // double quote or a backslash in it.
            const QString record =
                QStringLiteral(R"({"type":"error","code":"usage","message":"%1","exitCode":2})")
                    .arg(c.message);
            EXPECT_EQ(run.out, record + "\n") << name;
        } else {
            EXPECT_EQ(run.out, "") << name;
        }
    }
}

TEST_F(Frame, BrokenDataEndsWithExitFour) {
    struct Case {
        QByteArray document;
        QString mentions;
    };
    // The cases go from the outside in: no JSON at all, the wrong top-level type, then faults
    // within one site. The message names the site by its id where it has one, and otherwise by its
    // index, counted from 0.
    const std::vector<Case> cases = {
        {"not json", "not valid JSON"},
        {"[]", "must be a JSON object"},
        {R"({"sites": [{"id": "A", "name": "A", "category": "x", "errorType": "status_code"}]})",
         "site 'A': key 'url' is missing"},
        {R"({"sites": [{"id": "A", "name": 3, "category": "x", "url": "u{}", "errorType": "message"}]})",
         "site 'A': key 'name' must be a string"},
        {R"({"sites": [{"id": "A", "name": "A", "category": "x", "url": "u{}", "errorType": "message", "regexCheck": "(["}]})",
         "site 'A': regexCheck does not compile"},
        {R"({"sites": [3]})", "element 0 of 'sites' is not an object"},
    };
    for (const Case& c : cases) {
        cli.writeSites(c.document);
        // An unknown command and a command's own help both load the data first.
        for (const QStringList& args :
             {QStringList{"sites"}, QStringList{"frobnicate"}, QStringList{"scan", "--help"}}) {
            const CliRun run = cli.run(args + QStringList{"--json"});
            EXPECT_EQ(run.exitCode, 4) << c.document.toStdString();
            EXPECT_TRUE(run.err.startsWith("tarnwick: could not load Tarnwick data: "))
                << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(c.mentions)) << run.err.toStdString();
            // The fixed start and end of the record are compared here; what lies between differs
            // from case to case and is looked for in standard error above.
            EXPECT_TRUE(run.out.startsWith(
                R"({"type":"error","code":"app","message":"could not load Tarnwick data: )"))
                << run.out.toStdString();
            EXPECT_TRUE(run.out.endsWith(R"(","exitCode":4})"
                                         "\n"))
                << run.out.toStdString();
        }
    }

    // A file that cannot be read gets its own wording after the same prefix, and the same exit
    // code as a file with bad content.
    cli.setSitesFile(cli.home() + "/missing.json");
    const CliRun missing = cli.run({"sites"});
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_TRUE(missing.err.startsWith(
        "tarnwick: could not load Tarnwick data: could not read the catalogue "))
        << missing.err.toStdString();
}

// The commands read no settings and store nothing, so no state of the account's own files
// stops them, and they create nothing anywhere. The cases whose folders are read-only run as an
// ordinary account, for which the permission bits hold even when the tests run as root.
TEST_F(Frame, CommandsRunWhereNothingCanBeStored) {
    struct Case {
        const char* name;
        std::function<void(CliHarness&)> arrange;
        bool ordinaryAccount = false;
    };
    // Creates an empty file and tells whether that worked; the file is closed when `blocker` goes
    // out of scope. Placed where a folder is expected, it keeps that folder from being made.
    const auto file = [](const QString& path) {
        QFile blocker(path);
        return blocker.open(QIODevice::WriteOnly);
    };
    const std::vector<Case> cases = {
        {"HOME does not exist", [](CliHarness& c) { c.setEnv("HOME", c.home() + "/missing"); }},
        {"HOME unset", [](CliHarness& c) { c.unsetEnv("HOME"); }},
        {"HOME empty", [](CliHarness& c) { c.setEnv("HOME", ""); }},
        {"a file where the support folder's parent should be",
         [&](CliHarness& c) {
             QDir(c.home()).mkpath(".local/share");
             // A failed ASSERT inside a lambda leaves the lambda and not the test: the failure is
             // recorded, but the loop below still runs the commands for this case.
             ASSERT_TRUE(file(c.home() + "/.local/share/Brackenfold"));
         }},
        {"XDG_DATA_HOME and XDG_CONFIG_HOME name files",
         [&](CliHarness& c) {
             ASSERT_TRUE(file(c.home() + "/data"));
             c.setEnv("XDG_DATA_HOME", c.home() + "/data");
             c.setEnv("XDG_CONFIG_HOME", c.home() + "/data");
         }},
        {"the settings file is a folder",
         [](CliHarness& c) { QDir(c.home()).mkpath(".config/Brackenfold/Tarnwick.conf"); }},
        {"HOME read-only", [](CliHarness& c) { ASSERT_TRUE(test::openToAll(c.home(), 0555)); },
         true},
        {"~/.local/share read-only",
         [](CliHarness& c) {
             // The folders are made first and closed last. The parents are opened so that the
             // other account can get as far as the folder that is meant to stop it.
             ASSERT_TRUE(QDir(c.home()).mkpath(".local/share"));
             ASSERT_TRUE(test::openToAll(c.home()));
             ASSERT_TRUE(test::openToAll(c.home() + "/.local"));
             ASSERT_TRUE(test::openToAll(c.home() + "/.local/share", 0555));
         },
         true},
        {"the settings file unreadable",
         [&](CliHarness& c) {
             ASSERT_TRUE(QDir(c.home()).mkpath(".config/Brackenfold"));
             ASSERT_TRUE(file(c.home() + "/.config/Brackenfold/Tarnwick.conf"));
             ASSERT_TRUE(test::openToAll(c.home()));
             ASSERT_TRUE(test::openToAll(c.home() + "/.config"));
             ASSERT_TRUE(test::openToAll(c.home() + "/.config/Brackenfold"));
             // Mode 0 gives nobody permission to read the file, while the folders above it stay
             // open, so the file itself is what the account fails on.
             ASSERT_TRUE(test::openToAll(c.home() + "/.config/Brackenfold/Tarnwick.conf", 0));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a harness of its own in place of the fixture's, because arrange leaves
        // the home folder or the environment changed.
        CliHarness harness;
        // Made before arrange, which may take away the permission to create anything in the home
        // folder.
        QDir(harness.home()).mkdir("work");
        const QString work = harness.home() + "/work";
        harness.writeSites(smallCatalog);
        // The ordinary account has to be able to read the catalogue, or the commands would end
        // with exit 4 for a reason this test is not about.
        ASSERT_TRUE(test::openToAll(harness.home() + "/sites-under-test.json", 0644));
        // Open to everyone, so that finding it empty afterwards means that nothing was written,
        // not that writing was refused.
        ASSERT_TRUE(test::openToAll(work, 0777));
        c.arrange(harness);
        if (c.ordinaryAccount) {
            harness.setShellScript(test::asOrdinaryAccount());
        }
        // Taken after arrange, so the files a case creates itself count as already there. Hidden
        // entries are included because a new .local or .config would otherwise go unnoticed.
        const QStringList before =
            QDir(harness.home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // One command that lists data and one that prints help; both load the catalogue.
        for (const QStringList& args :
             {QStringList{"sites", "--core"}, QStringList{"scan", "--help"}}) {
            const CliRun run = harness.run(args, 60000, false, work);
            EXPECT_EQ(run.exitCode, 0) << args.join(' ') << ": " << run.err;
            EXPECT_EQ(run.err, "") << args.join(' ');
            EXPECT_FALSE(run.out.isEmpty()) << args.join(' ');
        }
        // Nothing was made: not in the home folder, not in the folder it was started in.
        EXPECT_EQ(
            QDir(harness.home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            before);
        EXPECT_TRUE(QDir(work).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        // Entries of a read-only folder cannot be removed by an ordinary user, so the home folder
        // is made writable again before the harness goes out of scope.
        test::openToAll(harness.home(), 0700);
    }
}

TEST_F(Frame, SitesTextGroupsByCategory) {
    // The sites command takes no positionals but does not object to them either: the run ends with
    // exit 0 and the full list. Ids are padded to 20 characters and followed by a space; the
    // 27-character id is not cut and pushes its name to the right.
    const CliRun run = cli.run({"sites", "extra", "positionals"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // Orphan's category is not declared: not printed in text mode. Empty categories are skipped.
    expectLines(run.out, {
                             "Developer (2)",
                             QString::fromUtf8("  GitHub               GitHub  · core"),
                             "  AVeryLongSiteIdentifierHere Long",
                             "Social (1)",
                             "  Mastodon             Mastodon",
                         });

    // Spaces, capitals and the empty item after the comma are all ignored. The number in the
    // heading counts the sites left by the filters, 1 where the full list had 2, and a category
    // with none left has no heading.
    const CliRun filtered = cli.run({"sites", "--category", " Developer , ", "--core"});
    EXPECT_EQ(filtered.exitCode, 0);
    expectLines(filtered.out,
                {"Developer (1)", QString::fromUtf8("  GitHub               GitHub  · core")});
}

TEST_F(Frame, SitesJsonRecord) {
    const CliRun run = cli.run({"sites", "--json", "--core"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // The top-level count and the sites follow the --core filter, but the category counts do not:
    // developer says 2 while just GitHub is listed from it. Unlike the text form, the record keeps
    // the empty category with 0 and lists Orphan although its category is not declared.
    const QString expected = QString::fromUtf8(
        R"({"type":"sites","count":2,"categories":[)"
        R"({"id":"developer","name":"Developer","count":2},)"
        R"({"id":"social","name":"Social","count":1},)"
        R"({"id":"empty","name":"Nothing here","count":0}],)"
        R"("sites":[{"id":"GitHub","name":"GitHub","category":"developer","core":true,"url":"https://github.com/{}","regions":[]},)"
        R"({"id":"Orphan","name":"Orphan","category":"nowhere","core":true,"url":"https://orphan.example/{}","regions":[]}]})"
        "\n");
    EXPECT_EQ(run.out, expected);
}

TEST_F(Frame, DebugLogOnlyWithDebugOne) {
    // The switch is exact: only "1" shows the debug log, and never on standard output.
    cli.setEnv("QT_LOGGING_RULES", "tarnwick.debug=true");
    for (const char* value : {"true", "0", ""}) {
        cli.setEnv("TARNWICK_DEBUG", value);
        const CliRun run = cli.run({"sites", "--core"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "") << value;
        EXPECT_TRUE(run.out.startsWith("Developer (1)")) << value;
    }
    cli.setEnv("TARNWICK_DEBUG", "1");
    const CliRun debug = cli.run({"sites", "--core"});
    EXPECT_EQ(debug.exitCode, 0);
    // The log counts the 4 sites of the loaded catalogue, before --core reduces the selection.
    EXPECT_TRUE(debug.err.startsWith("Cli: 4 sites\n")) << debug.err;
    EXPECT_TRUE(debug.out.startsWith("Developer (1)"));
}

TEST_F(Frame, BuiltInCatalogueWhenNoFileIsNamed) {
    // An empty path stands for no file named, so the sites come from the catalogue inside the
    // program and not from the fixture's.
    cli.setSitesFile({});
    const CliRun run = cli.run({"sites", "--category", "developer"});
    EXPECT_EQ(run.exitCode, 0);
    // Matches single rows and not the whole output, so the test does not depend on which other
    // sites the built-in catalogue has. The multiline option lets ^ and $ match at each line.
    EXPECT_TRUE(run.out.contains(
        QRegularExpression("^  GitHub +GitHub  · core$", QRegularExpression::MultilineOption)))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(
        QRegularExpression("^  GitLab +GitLab", QRegularExpression::MultilineOption)));
}

TEST_F(Frame, LauncherPassesArgumentsAndExitCode) {
    // Goes through the installed starter instead of the program itself. The filter shows that
    // arguments arrive, since the full list would begin with Developer, and the wrong option that
    // a code other than 0 comes back unchanged.
    const CliRun run = cli.run({"sites", "--category", "social"}, 60000, /*launcher=*/true);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(linesOf(run.out).value(0), "Social (1)");
    const CliRun bad = cli.run({"sites", "--nope"}, 60000, true);
    EXPECT_EQ(bad.exitCode, 2);
}

}  // namespace
}  // namespace tarnwick
