/*
 * Runs the `report` command of the program over files of scan result lines and checks the report
 * it writes, its notes on standard error and its exit code. The fixture starts a local HTTP
 * server, points a three-site catalogue at it and makes a work folder in which the program runs.
 * Some tests take their lines from real `scan --json` runs; others build them with resultLine and
 * summaryLine, where handles and counts can be chosen freely. A shell script set on the harness
 * stays in force for later runs, so it must be cleared or replaced before a run that needs none.
 */
#include "support/cli_runner.h"
#include "support/http_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

namespace tarnwick {
namespace {

using test::CliHarness;
using test::CliRun;
using test::HttpServer;
using test::Reply;

// One arg(base) call fills the three %1 markers at once, while {} stays for the program to put the
// handle in. The base must not end in a slash, or the addresses would hold two in a row.
QByteArray catalogAt(const QString& base) {
    return QStringLiteral(R"({
  "categories": [{"id": "developer", "name": "Developer"}, {"id": "social", "name": "Social"}],
  "sites": [
    {"id": "Gamma", "name": "Gamma", "category": "social",
     "url": "%1/gamma/{}", "errorType": "status_code"},
    {"id": "Alpha", "name": "Alpha", "category": "developer",
     "url": "%1/alpha/{}", "errorType": "status_code"},
    {"id": "beta", "name": "beta", "category": "developer",
     "url": "%1/beta/{}", "errorType": "status_code"}
  ],
  "excluded": [{"name": "Minds", "url": "https://www.minds.com/{}"}]
})")
        .arg(base)
        .toUtf8();
}

// A fatal gtest assertion can't stand in a function that returns a value, hence EXPECT. If the
// file can't be opened the test is marked as failed but goes on with an empty array.
QByteArray readAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The fatal assertion leaves just this function, not the calling test. The file is closed, and so
// flushed, on return, which lets a program started afterwards read the full content.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One line as `scan --json` writes it.
QByteArray resultLine(const std::string& handle, const std::string& site,
                      const std::string& verdict = "found") {
    // ordered_json keeps the keys in the order written here, and dump() without an indent puts the
    // record on one line. The category is developer whatever site is passed, and a verdict other
    // than found gets the rule missingStatus.
    nlohmann::ordered_json line = {{"type", "result"},
                                   {"handle", handle},
                                   {"site", site},
                                   {"name", site},
                                   {"category", "developer"},
                                   {"verdict", verdict},
                                   {"rule", verdict == "found" ? "claimedStatus" : "missingStatus"},
                                   {"url", "https://example.test/" + site + "/" + handle},
                                   {"elapsedMs", 5},
                                   {"checkedAt", "2025-03-04T09:05:07.120Z"}};
    return QByteArray::fromStdString(line.dump()) + '\n';
}

// The count goes into both sites and scanned and need not agree with the result lines before it: a
// test passes 4 after one result to make a run that is three short.
QByteArray summaryLine(const std::string& handle, int sites) {
    nlohmann::ordered_json line = {
        {"type", "summary"}, {"handle", handle}, {"sites", sites}, {"scanned", sites}};
    return QByteArray::fromStdString(line.dump()) + '\n';
}

// The CSV report's rows without its header: "handle,site,category,verdict,url,...".
QStringList csvRows(const QByteArray& csv) {
    QStringList rows = QString::fromUtf8(csv).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!rows.isEmpty()) {
        rows.removeFirst();
    }
    for (QString& row : rows) {
        // Fields 0 to 3 are kept, which drops the address, status and time. The cut counts plain
        // commas and knows nothing of quoting, so the tested values must hold none.
        row = row.section(QLatin1Char(','), 0, 3);
    }
    return rows;
}

// The same report of two different runs differs only in its times and durations.
QString withoutTimes(QString text) {
    static const QRegularExpression stamp(
        QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?Z"));
    // The space after the colon is that of the indented JSON report; the one-line records of `scan
    // --json` have none and would not match.
    static const QRegularExpression elapsed(QStringLiteral("\"elapsedMs\": \\d+"));
    return text.replace(stamp, QStringLiteral("T")).replace(elapsed, QStringLiteral("E"));
}

// gtest makes a new fixture object for each test, so answers, catalogue and work folder start
// afresh. A path with no answer set here gets 404, which makes the remaining rows not found.
class ReportCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listening());
        for (const char* handle : {"ravelin", "osterby", "moss"}) {
            server.on(QStringLiteral("/alpha/") + QLatin1String(handle), Reply{.status = 200});
        }
        server.on(QStringLiteral("/gamma/moss"), Reply{.status = 403});
        server.on(QStringLiteral("/beta/tarn"), Reply{.status = 200});
        QString base = server.url(QString());
        base.chop(base.endsWith(QLatin1Char('/')) ? 1 : 0);
        cli.writeSites(catalogAt(base));
        // The path is canonical because the program's messages are compared with it in full; a
        // temporary folder reached through a symbolic link could otherwise be spelled in two ways.
        work = QDir(QFileInfo(cli.home()).canonicalFilePath()).filePath(QStringLiteral("work"));
        QDir().mkpath(work);
    }

    CliRun run(const QStringList& args) const { return cli.runAsync(args, 60000, work); }
    QString in(const QString& name) const { return work + QLatin1Char('/') + name; }

    HttpServer server;
    CliHarness cli;
    QString work;
};

// The README's recipe: GNU parallel splits a handle file over two local slots, each shard
// writes its JSON lines, and `report` makes one report of them, as one run would have.
TEST_F(ReportCommand, ShardsOfARunGiveTheReportOfTheWholeRun) {
    if (QStandardPaths::findExecutable(QStringLiteral("parallel")).isEmpty()) {
        GTEST_SKIP() << "GNU parallel is not installed (scripts/setup --test installs it)";
    }
    // Two handles per block make two jobs: ravelin and osterby, then moss and tarn. Each job has a
    // handle that is found, which matters because scan exits with 1 when nothing is found and
    // parallel passes failed jobs on in its own exit code.
    writeFile(in(QStringLiteral("people.txt")), "ravelin\nosterby\nmoss\ntarn\n");
    // "$@" is the program, here without arguments since run({}) passes none; the words after it
    // are its arguments. The '>' is quoted so that the outer shell hands it on and the shell of
    // each job does the redirection, with {#} replaced by the job's number.
    cli.setShellScript(
        QStringLiteral("parallel --will-cite --pipe -N 2 -j 2 \"$@\" scan --json --quiet --input - "
                       "'>' 'shard-{#}.jsonl' < people.txt"));
    const CliRun shards = run({});
    ASSERT_EQ(shards.exitCode, 0) << shards.err.toStdString();
    cli.setShellScript({});
    ASSERT_TRUE(QFile::exists(in(QStringLiteral("shard-1.jsonl"))));
    ASSERT_TRUE(QFile::exists(in(QStringLiteral("shard-2.jsonl"))));

    for (const char* extension : {"csv", "json", "html", "md"}) {
        SCOPED_TRACE(extension);
        const QString one = QStringLiteral("one.") + QLatin1String(extension);
        const QString merged = QStringLiteral("merged.") + QLatin1String(extension);
        const CliRun whole =
            run({QStringLiteral("scan"), QStringLiteral("--quiet"), QStringLiteral("--input"),
                 QStringLiteral("people.txt"), QStringLiteral("--out"), one});
        ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
        // The shards are given in the order of people.txt. The note counts two summaries and one
        // done line in each shard: 2 × 3 = 6.
        const CliRun report =
            run({QStringLiteral("report"), QStringLiteral("shard-1.jsonl"),
                 QStringLiteral("shard-2.jsonl"), QStringLiteral("--out"), merged});
        ASSERT_EQ(report.exitCode, 0) << report.err.toStdString();
        // Each shard's summary and done lines are skipped, and said so.
        EXPECT_TRUE(report.err.contains(QStringLiteral("note: 6 lines that are not results")))
            << report.err.toStdString();
        EXPECT_TRUE(report.err.contains(QStringLiteral("Wrote ") + in(merged)));
        const QString expected = withoutTimes(QString::fromUtf8(readAll(in(one))));
        // Two empty texts would be equal too, so this proves that the first report has content.
        EXPECT_TRUE(expected.contains(QStringLiteral("osterby")));
        EXPECT_EQ(withoutTimes(QString::fromUtf8(readAll(in(merged)))), expected);
    }
}

// a.jsonl holds the first run of ravelin; standard input holds a second run, of ravelin and moss,
// and then the start of a third. The third has no summary, so the report must keep the second.
TEST_F(ReportCommand, LastCompleteRunWinsAndBrokenLinesAreNamed) {
    const CliRun first = run({QStringLiteral("scan"), QStringLiteral("--json"),
                              QStringLiteral("--quiet"), QStringLiteral("ravelin")});
    ASSERT_EQ(first.exitCode, 0);
    // Setting the path again replaces its answer, so ravelin is found in the first run and nowhere
    // in the second. moss, which is found, keeps the second run's exit code at 0.
    server.on(QStringLiteral("/alpha/ravelin"), Reply{.status = 404});
    const CliRun second = run({QStringLiteral("scan"), QStringLiteral("--json"),
                               QStringLiteral("--quiet"), QStringLiteral("ravelin,moss")});
    ASSERT_EQ(second.exitCode, 0);
    // A third run of ravelin, killed in the middle of a line: neither complete nor whole.
    const QString firstResult = first.out.section(QLatin1Char('\n'), 0, 0);
    writeFile(in(QStringLiteral("a.jsonl")), first.out.toUtf8() + "not json\n");
    // If the second run has N lines, line N + 1 is a whole result and line N + 2 is its first 30
    // characters without a newline; hence the + 2 in the expected note.
    writeFile(in(QStringLiteral("b.jsonl")),
              second.out.toUtf8() + firstResult.toUtf8() + "\n" + firstResult.left(30).toUtf8());

    cli.setShellScript(QStringLiteral("exec \"$@\" < b.jsonl"));
    const CliRun report =
        run({QStringLiteral("report"), QStringLiteral("a.jsonl"), QStringLiteral("-"),
             QStringLiteral("--out"), QStringLiteral("r.json")});
    ASSERT_EQ(report.exitCode, 0) << report.err.toStdString();
    // The cut line has this note of its own and is not among the 6 lines counted below.
    EXPECT_TRUE(report.err.contains(
        QStringLiteral("note: the last line of standard input (line %1) is cut short")
            .arg(second.out.count(QLatin1Char('\n')) + 2)))
        << report.err.toStdString();
    // "not json", one summary and one done line from a, two summaries and a done from b.
    EXPECT_TRUE(report.err.contains(QStringLiteral("note: 6 lines that are not results")))
        << report.err.toStdString();
    const QString text = QString::fromUtf8(readAll(in(QStringLiteral("r.json"))));
    // ravelin once, from the second run: Alpha no longer found.
    EXPECT_EQ(text.count(QStringLiteral("\"username\": \"ravelin\"")), 1);
    EXPECT_EQ(text.count(QStringLiteral("\"username\": \"moss\"")), 1);
    const qsizetype ravelin = text.indexOf(QStringLiteral("\"username\": \"ravelin\""));
    // The search covers 400 characters from ravelin's own entry, because moss has a count in the
    // same file and was found once.
    EXPECT_TRUE(text.mid(ravelin, 400).contains(QStringLiteral("\"found\": 0")))
        << text.toStdString();
}

// Each case must end with exit code 2 and its own message. The input holds a done line alone, so
// it can be read but yields no result, which is what the last case reports.
TEST_F(ReportCommand, WrongUseFailsBeforeWriting) {
    writeFile(in(QStringLiteral("empty.jsonl")), "{\"type\":\"done\"}\n");
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{QStringLiteral("report"), QStringLiteral("empty.jsonl")},
         "use: tarnwick report <file>... --out <file> (see tarnwick report --help)"},
        {{QStringLiteral("report"), QStringLiteral("empty.jsonl"), QStringLiteral("--out"),
          QStringLiteral("r.txt")},
         "--out needs a .csv, .json, .html, .xlsx or .md file"},
        {{QStringLiteral("report"), QStringLiteral("missing.jsonl"), QStringLiteral("-o"),
          QStringLiteral("r.md")},
         "could not read missing.jsonl"},
        {{QStringLiteral("report"), QStringLiteral("empty.jsonl"), QStringLiteral("-o"),
          QStringLiteral("r.md")},
         "no scan results to report"},
    };
    for (const auto& c : cases) {
        const CliRun result = run(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(in(QStringLiteral("r.md"))));
}

// The report is written over a file only when that file is none of its inputs, however named
// (a shard named .json is a valid target).
TEST_F(ReportCommand, OutThatIsAnInputIsRefused) {
    const QByteArray shard = resultLine("ravelin", "Alpha") + summaryLine("ravelin", 1);
    writeFile(in(QStringLiteral("a.json")), shard);
    // On Unix QFile::link makes a symbolic link, while ::link gives the same file a second name.
    // Comparing resolved paths would see through the first but not the second.
    ASSERT_TRUE(QFile::link(in(QStringLiteral("a.json")), in(QStringLiteral("link.json"))));
    ASSERT_EQ(::link(QFile::encodeName(in(QStringLiteral("a.json"))).constData(),
                     QFile::encodeName(in(QStringLiteral("hard.json"))).constData()),
              0);
    // The named field is the input's spelling, not the target's: with link.json as input and
    // a.json as output the message speaks of link.json.
    const struct {
        const char* script;
        QStringList inputs;
        const char* out;
        const char* named;
    } cases[] = {
        {"", {QStringLiteral("a.json")}, "a.json", "the input a.json"},
        {"", {QStringLiteral("a.json")}, "./a.json", "the input a.json"},
        {"", {QStringLiteral("link.json")}, "a.json", "the input link.json"},
        {"", {QStringLiteral("a.json")}, "link.json", "the input a.json"},
        {"", {QStringLiteral("hard.json")}, "a.json", "the input hard.json"},
        {"exec \"$@\" < a.json", {QStringLiteral("-")}, "a.json", "the input standard input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        // Set in each round, so that no round runs with the script of the one before.
        cli.setShellScript(QString::fromUtf8(c.script));
        const CliRun result = run(QStringList{QStringLiteral("report")} + c.inputs +
                                  QStringList{QStringLiteral("--out"), QString::fromUtf8(c.out)});
        EXPECT_EQ(result.exitCode, 2) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.named))) << result.err.toStdString();
        EXPECT_FALSE(result.err.contains(QStringLiteral("Wrote")));
        EXPECT_EQ(readAll(in(QStringLiteral("a.json"))), shard);
    }
    // The same shard with another target is accepted, so the refusals above come from the target.
    // The script is cleared because the last case left its redirect in place.
    cli.setShellScript({});
    const CliRun other = run({QStringLiteral("report"), QStringLiteral("a.json"),
                              QStringLiteral("--out"), QStringLiteral("r.csv")});
    EXPECT_EQ(other.exitCode, 0) << other.err.toStdString();
}

// A run is a handle's results up to its summary: a summary alone takes nothing away, and a run
// short of its summary never replaces a complete one.
TEST_F(ReportCommand, RunsAreTheResultsUpToTheirSummary) {
    const QByteArray complete = resultLine("ravelin", "Alpha") +
                                resultLine("ravelin", "beta", "notFound") +
                                summaryLine("ravelin", 2);
    // In the later short run the summary counts 2 but one result precedes it, so the older
    // complete run stays. When a short run is all there is, it is reported with its gap: 4 counted
    // less 1 present gives 3 missing. In the run begun again, the first Alpha line, notFound,
    // gives way to the found one after it.
    const struct {
        const char* name;
        QByteArray lines;
        QStringList rows;
        const char* note;  // on standard error, or null
    } cases[] = {
        {"a repeated summary",
         complete + summaryLine("ravelin", 2),
         {QStringLiteral("ravelin,Alpha,developer,found"),
          QStringLiteral("ravelin,beta,developer,notFound")},
         "note: 1 summary line with no results before it was skipped"},
        {"a stray summary first",
         summaryLine("moss", 3) + complete,
         {QStringLiteral("ravelin,Alpha,developer,found"),
          QStringLiteral("ravelin,beta,developer,notFound")},
         "note: 1 summary line with no results before it was skipped"},
        {"a later run short of its summary",
         complete + resultLine("ravelin", "Alpha", "notFound") + summaryLine("ravelin", 2),
         {QStringLiteral("ravelin,Alpha,developer,found"),
          QStringLiteral("ravelin,beta,developer,notFound")},
         nullptr},
        {"only a short run",
         resultLine("ravelin", "Alpha") + summaryLine("ravelin", 4),
         {QStringLiteral("ravelin,Alpha,developer,found")},
         "note: @ravelin's run is missing 3 results that its summary counts; it is reported as "
         "it is"},
        {"a stopped run begun again",
         resultLine("ravelin", "Alpha", "notFound") + complete,
         {QStringLiteral("ravelin,Alpha,developer,found"),
          QStringLiteral("ravelin,beta,developer,notFound")},
         nullptr},
        {"a site of another catalogue",
         resultLine("ravelin", "Alpha") + resultLine("ravelin", "Delta") +
             summaryLine("ravelin", 2),
         {QStringLiteral("ravelin,Alpha,developer,found"),
          QStringLiteral("ravelin,Delta,developer,found")},
         "note: 1 result of a site not in the catalogue is reported as its line gives it"},
    };
    // Each round overwrites runs.jsonl and r.csv. The check after the loop reads the r.csv of the
    // last case, so the case with Delta must stay last.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(in(QStringLiteral("runs.jsonl")), c.lines);
        const CliRun result = run({QStringLiteral("report"), QStringLiteral("runs.jsonl"),
                                   QStringLiteral("--out"), QStringLiteral("r.csv")});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QByteArray csv = readAll(in(QStringLiteral("r.csv")));
        EXPECT_EQ(csvRows(csv), c.rows) << csv.toStdString();
        if (c.note != nullptr) {
            EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.note))) << result.err.toStdString();
        }
        // Both sides are booleans, so the word must appear for the short run and must not for the
        // others. Wrapping the name in a QByteArray makes == compare the text and not two
        // pointers.
        EXPECT_EQ(result.err.contains(QStringLiteral("missing")),
                  QByteArray(c.name) == "only a short run")
            << result.err.toStdString();
    }
    // The address the line carries is the one reported.
    EXPECT_TRUE(
        readAll(in(QStringLiteral("r.csv"))).contains("https://example.test/Delta/ravelin"));
}

// Devices and folders are refused before any read; lines past the limits are passed over.
TEST_F(ReportCommand, ReadsOnlyFilesAndPipesWithinBounds) {
    QDir().mkpath(in(QStringLiteral("folder")));
    // /dev/zero has no end, so a program that began to read it would not finish by itself. It is
    // tried by name and through a redirect, where the program gets no path to judge by.
    const struct {
        const char* script;
        const char* input;
        const char* message;
    } refused[] = {
        {"", "/dev/zero", "could not read /dev/zero: not a regular file or a pipe"},
        {"exec \"$@\" < /dev/zero", "-",
         "could not read standard input: not a regular file or a pipe"},
        {"", "folder", "could not read folder: not a regular file or a pipe"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        cli.setShellScript(QString::fromUtf8(c.script));
        const CliRun result = cli.runAsync({QStringLiteral("report"), QString::fromUtf8(c.input),
                                            QStringLiteral("--out"), QStringLiteral("r.csv")},
                                           20000, work);
        EXPECT_EQ(result.exitCode, 2) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
    }

    // A pipe is read; a line over 1 MB and one nested too deep are not results, and the lines
    // after them are read on.
    writeFile(in(QStringLiteral("long.jsonl")),
              QByteArray(3 * 1024 * 1024, '[') + '\n' + QByteArray(20, '[') + QByteArray(20, ']') +
                  '\n' + resultLine("ravelin", "Alpha") + summaryLine("ravelin", 1) +
                  QByteArray(2 * 1024 * 1024, ' ') + "{}");
    // cat makes standard input a real pipe, where a "<" redirect would hand over the file itself.
    // The one result is the third of five lines, behind two that must be passed over.
    cli.setShellScript(QStringLiteral("cat long.jsonl | exec \"$@\""));
    const CliRun piped = run({QStringLiteral("report"), QStringLiteral("-"),
                              QStringLiteral("--out"), QStringLiteral("r.csv")});
    cli.setShellScript({});
    ASSERT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    EXPECT_EQ(csvRows(readAll(in(QStringLiteral("r.csv")))),
              QStringList{QStringLiteral("ravelin,Alpha,developer,found")});
    // The long line, the deep one, the summary and the long last one.
    EXPECT_TRUE(piped.err.contains(QStringLiteral("note: 4 lines that are not results")))
        << piped.err.toStdString();
    // The last line has no newline at its end, yet it is counted as too long and must not be named
    // as cut short as well.
    EXPECT_FALSE(piped.err.contains(QStringLiteral("cut short"))) << piped.err.toStdString();
}

// The handles follow scan's rules: invalid ones are named and left out, and case does not part
// one handle's runs.
TEST_F(ReportCommand, HandlesFollowTheRulesOfScan) {
    // The \x01 escape ends before the n, which is no hexadecimal digit. resultLine writes that
    // character as a JSON escape, so the line stays valid JSON. "@moss" is invalid here although
    // scan takes the "@" off a typed handle.
    const std::string invalid[] = {"", std::string(300, 'a'), "bad\x01name", "<b>x</b>", "@moss"};
    QByteArray lines;
    for (const std::string& handle : invalid) {
        lines += resultLine(handle, "Alpha") + summaryLine(handle, 1);
    }
    // Three spellings of one handle: a complete run with notFound, a complete run with found, and
    // one result where the summary counts two. The expected row joins the first spelling with the
    // second run's verdict.
    lines += resultLine("Ravelin", "Alpha", "notFound") + summaryLine("Ravelin", 1) +
             resultLine("ravelin", "Alpha") + summaryLine("ravelin", 1) +
             resultLine("RAVELIN", "beta") + summaryLine("RAVELIN", 2);
    writeFile(in(QStringLiteral("handles.jsonl")), lines);
    const CliRun result = run({QStringLiteral("report"), QStringLiteral("handles.jsonl"),
                               QStringLiteral("--out"), QStringLiteral("r.csv")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The last complete run, under the spelling first seen; the short one after it set aside.
    EXPECT_EQ(csvRows(readAll(in(QStringLiteral("r.csv")))),
              QStringList{QStringLiteral("Ravelin,Alpha,developer,found")});
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(
        "note: skipped the results of 5 invalid handles: '', 'aaaaaaaaaaaaaaaaaaaa"
        "aaaaaaaaaaaaaaaaaaaa…', 'bad\\x01name', '<b>x</b>', '@moss'")))
        << result.err.toStdString();
}

// Text in another encoding is named as such, not taken for a line cut short.
TEST_F(ReportCommand, Utf16InputIsNamed) {
    const QString text =
        QString::fromUtf8(resultLine("ravelin", "Alpha") + summaryLine("ravelin", 1));
    // These two bytes are the byte order mark of little-endian UTF-16. utf16() gives its units in
    // the machine's own order, so mark and text agree on a little-endian machine.
    QByteArray utf16("\xFF\xFE");
    // The length is passed in bytes, two per unit. A call that looked for a terminating zero would
    // stop inside the first character, since the high byte of ASCII text in UTF-16 is 0.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    writeFile(in(QStringLiteral("wide.jsonl")), utf16);
    const CliRun result = run({QStringLiteral("report"), QStringLiteral("wide.jsonl"),
                               QStringLiteral("--out"), QStringLiteral("r.csv")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains(QStringLiteral("wide.jsonl is UTF-16 text")))
        << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(QStringLiteral("cut short")));
    EXPECT_FALSE(QFile::exists(in(QStringLiteral("r.csv"))));
}

}  // namespace
}  // namespace tarnwick
