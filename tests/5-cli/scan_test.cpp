/*
 * Runs the `scan` command against a local HTTP server and checks its text and JSON output,
 * messages, exit codes, report files and the requests it sends. The fixture sets the server's
 * answers, writes a catalogue whose sites lead to different verdicts, and keeps the server's
 * address and a refusing one for filling in expected rows. Captured output goes through helpers
 * that replace times and durations with fixed marks, so that whole outputs can be compared. Some
 * tests write another catalogue, set a shell script or give the server a fallback before they run
 * the program.
 */
#include "support/cli_runner.h"
#include "support/http_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tarnwick {
namespace {

using test::CliHarness;
using test::CliRun;
using test::HttpServer;
using test::linesOf;
using test::Reply;

using test::closedPort;

// Catalogue order differs from name order, so that the command's order (catalogue position)
// and the reports' order (category, then name) can be told apart.
QByteArray catalogFor(const QString& base, const QString& refused) {
    // The two-argument arg() fills both markers in one pass. For ravelin the five sites give a
    // verdict each: Gamma blocked, Alpha found, beta not found, Delta unclear and Epsilon no
    // answer. Delta's pattern ^r lets ravelin through and turns osterby away without a request.
    // Four of the excluded entries have an address and give manual rows; Nowhere has none and
    // gives no row.
    return QStringLiteral(R"({
  "categories": [
    {"id": "developer", "name": "Developer"},
    {"id": "social", "name": "Social"}
  ],
  "sites": [
    {"id": "Gamma", "name": "Gamma", "category": "social", "core": true,
     "url": "%1/gamma/{}", "errorType": "status_code"},
    {"id": "Alpha", "name": "Alpha", "category": "developer", "core": true,
     "url": "%1/alpha/{}", "errorType": "status_code"},
    {"id": "beta", "name": "beta", "category": "developer",
     "url": "%1/beta/{}", "errorType": "status_code"},
    {"id": "Delta", "name": "Delta", "category": "social", "regexCheck": "^r",
     "url": "%1/delta/{}", "errorType": "status_code"},
    {"id": "Epsilon", "name": "Epsilon", "category": "social",
     "url": "%2/eps/{}", "errorType": "status_code"}
  ],
  "excluded": [
    {"name": "Minds", "url": "https://www.minds.com/{}"},
    {"name": "bsky", "url": "https://bsky.example/{}"},
    {"name": "X", "url": "https://x.com/{}"},
    {"name": "A very long site name that overflows", "url": "https://long.example/{}"},
    {"name": "Nowhere", "reason": {"en": "no profile pages"}}
  ]
})")
        .arg(base, refused)
        .toUtf8();
}

// n sites on the server, every answer 404.
QByteArray manySites(const QString& base, int n) {
    QStringList sites;
    for (int i = 0; i < n; ++i) {
        // The order of the two calls matters: arg(i) fills the %1 markers, and arg(base) then
        // fills %2, the lowest marker left. With i = 7 the site is s7, asked under /s7/ on the
        // server.
        sites << QStringLiteral(R"({"id": "s%1", "name": "S%1", "category": "c",
            "url": "%2/s%1/{}", "errorType": "status_code"})")
                     .arg(i)
                     .arg(base);
    }
    return QStringLiteral(R"({"categories": [{"id": "c", "name": "C"}], "sites": [%1]})")
        .arg(sites.join(QLatin1Char(',')))
        .toUtf8();
}

// Three forms pass: 0.4s with one decimal, 7s or 12s in whole seconds, and 1m 05s with two-digit
// seconds. The anchors make the whole text match, so a stray character fails.
const QRegularExpression durationPattern(QStringLiteral("^(\\d\\.\\d|\\d\\d?|\\d+m \\d\\d)s$"));

// Splits "<text> · <duration>" and checks the duration's form.
QString withoutDuration(const QString& line) {
    // The last separator is the one before the duration, as a header has another after its counts.
    // Lines without one, such as result rows, come back unchanged.
    const qsizetype cut = line.lastIndexOf(QString::fromUtf8(" · "));
    if (cut < 0) {
        return line;
    }
    // The separator is three characters long in a QString, though its dot takes two bytes in
    // UTF-8. A duration of the wrong form fails the test but is still replaced.
    const QString duration = line.mid(cut + 3);
    EXPECT_TRUE(durationPattern.match(duration).hasMatch()) << line.toStdString();
    return line.left(cut) + QString::fromUtf8(" · <d>");
}

QStringList normalisedLines(const QString& text) {
    QStringList lines;
    for (const QString& line : linesOf(text)) {
        lines << withoutDuration(line);
    }
    return lines;
}

// Elapsed times vary: every "elapsedMs" but a manual row's (always 0) becomes N; the client's
// refusal message follows its fixed prefix.
QStringList normalisedRecords(const QString& text) {
    static const QRegularExpression elapsed(QStringLiteral("\"elapsedMs\":\\d+"));
    static const QRegularExpression detail(QStringLiteral("\"detail\":\"Network: [^\"]+\""));
    // The time a result was checked, last on its line, in the reports' form.
    static const QRegularExpression checkedAt(QStringLiteral(
        ",\"checkedAt\":\"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?Z\"}$"));
    QStringList lines;
    for (QString line : linesOf(text)) {
        if (!line.contains(QLatin1String("\"rule\":\"manualCheck\""))) {
            line.replace(elapsed, QStringLiteral("\"elapsedMs\":N"));
        }
        line.replace(detail, QStringLiteral("\"detail\":\"Network: …\""));
        // The pattern is anchored to the line's end and takes the closing brace with it, so a
        // match also proves that checkedAt is the last key. The brace is put back, and the
        // expected records leave the time out. Summary and done records have no such key.
        if (line.contains(QLatin1String("\"type\":\"result\""))) {
            EXPECT_TRUE(line.contains(checkedAt)) << line.toStdString();
            line.replace(checkedAt, QStringLiteral("}"));
        }
        lines << line;
    }
    return lines;
}

// Used on the CSV report, whose times become T while the text around them, column order included,
// is still compared.
QString stamps(QString text) {
    static const QRegularExpression stamp(
        QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?Z"));
    return text.replace(stamp, QStringLiteral("T"));
}

// Each test gets a new object, and with it a server whose request counts start at 0. A path
// without an answer set in SetUp gets 404, as beta's does.
class ScanCommand : public ::testing::Test {
protected:
    // The server must listen before its address is known, and both addresses must be known before
    // the catalogue is written.
    void SetUp() override {
        ASSERT_TRUE(server.listening());
        server.on(QStringLiteral("/alpha/ravelin"), Reply{.status = 200});
        server.on(QStringLiteral("/gamma/ravelin"), Reply{.status = 403});
        server.on(QStringLiteral("/gamma/osterby"), Reply{.status = 403});
        server.on(QStringLiteral("/delta/ravelin"), Reply{.status = 500});
        base = server.url(QString());
        if (base.endsWith(QLatin1Char('/'))) {
            base.chop(1);
        }
        // Nothing listens on this port, so Epsilon's request fails at the connection and gives the
        // No answer row.
        refused = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
        cli.writeSites(catalogFor(base, refused));
        // The program prints report paths in full and the tests compare them, so symbolic links in
        // the path of the temporary folder are resolved first.
        work = QDir(QFileInfo(cli.home()).canonicalFilePath()).filePath(QStringLiteral("work"));
        QDir().mkpath(work);
    }

    CliRun scan(const QStringList& args) const {
        return cli.runAsync(QStringList{QStringLiteral("scan")} + args, 60000, work);
    }

    // The text expected for ravelin over the full selection, notFound rows included.
    QStringList ravelinRows(bool all) const {
        // Catalogue sites come first, in catalogue order, then the manual ones by name. Capitals
        // sort before small letters, so bsky follows X although the catalogue lists it second.
        // Names are padded to a fixed width, which the long one overruns, leaving one space before
        // its address.
        QStringList rows = {
            "  Blocked    Gamma                      %1/gamma/ravelin",
            "  Found      Alpha                      %1/alpha/ravelin",
            "  Not found  beta                       %1/beta/ravelin",
            "  Unclear    Delta                      %1/delta/ravelin",
            "  No answer  Epsilon                    %2/eps/ravelin",
            "  Manual check A very long site name that overflows https://long.example/ravelin",
            "  Manual check Minds                      https://www.minds.com/ravelin",
            "  Manual check X                          https://x.com/ravelin",
            "  Manual check bsky                       https://bsky.example/ravelin",
        };
        // Index 2 is the beta row, the only Not found one; the text output hides such rows unless
        // --all is given.
        if (!all) {
            rows.removeAt(2);
        }
        for (QString& row : rows) {
            row = fill(row);
        }
        return rows;
    }

    // %1 is this server, %2 the refusing port.
    QString fill(QString text) const {
        // The markers are replaced by name because a row may hold either of them or none.
        // QString::arg fills the lowest marker present, so in Epsilon's row, which has %2 alone,
        // it would put the first address.
        return text.replace(QLatin1String("%1"), base).replace(QLatin1String("%2"), refused);
    }

    HttpServer server;
    CliHarness cli;
    QString base;
    QString refused;
    QString work;
};

// Five catalogue sites and four manual rows make the 9 rows, and the manual ones don't count as
// checked. beta is counted as not found in the header although its row is hidden.
TEST_F(ScanCommand, OneHandleInTextMode) {
    const CliRun run = scan({"@ravelin"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // No empty line before the header, no total line; the "@" typed is not part of the handle.
    QStringList expected = {
        QString::fromUtf8("@ravelin — 1 found, 1 not found · 5 checked, 9 rows · <d>")};
    expected << ravelinRows(false);
    EXPECT_EQ(normalisedLines(run.out), expected);
    EXPECT_EQ(linesOf(run.err),
              QStringList{QString::fromUtf8("Scanning @ravelin against 5 sites…")});
    // Manual platforms are links only; the refused site never reached this server.
    EXPECT_EQ(server.requestCount(), 4);
    // Exactly one request, so an answer of 500 is not asked for again.
    EXPECT_EQ(server.requestCount("/delta/ravelin"), 1);
}

TEST_F(ScanCommand, SeveralHandlesWithAllAndTotal) {
    const CliRun run = scan({"ravelin,osterby", "--all"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // With more than one handle an empty line stands before each header. osterby has 4 checked and
    // not 5, as Delta skips that handle, but the skipped row still counts among the 9.
    QStringList expected = {
        "", QString::fromUtf8("@ravelin — 1 found, 1 not found · 5 checked, 9 rows · <d>")};
    expected << ravelinRows(true);
    // These rows fill their own marker; in Epsilon's row %1 takes the refusing address and not the
    // server's.
    expected
        << "" << QString::fromUtf8("@osterby — 0 found, 2 not found · 4 checked, 9 rows · <d>")
        << QStringLiteral("  Blocked    Gamma                      %1/gamma/osterby").arg(base)
        << QStringLiteral("  Not found  Alpha                      %1/alpha/osterby").arg(base)
        << QStringLiteral("  Not found  beta                       %1/beta/osterby").arg(base)
        // A skipped row has no address and no trailing blanks.
        << QStringLiteral("  Skipped    Delta")
        << QStringLiteral("  No answer  Epsilon                    %1/eps/osterby").arg(refused)
        << "  Manual check A very long site name that overflows https://long.example/osterby"
        << "  Manual check Minds                      https://www.minds.com/osterby"
        << "  Manual check X                          https://x.com/osterby"
        << "  Manual check bsky                       https://bsky.example/osterby"
        << "" << QString::fromUtf8("Total: 1 found across 2 handles · <d>");
    EXPECT_EQ(normalisedLines(run.out), expected);
    EXPECT_EQ(linesOf(run.err),
              (QStringList{QString::fromUtf8("Scanning @ravelin against 5 sites…"),
                           QString::fromUtf8("Scanning @osterby against 5 sites…")}));
    // The skipped site was never asked about osterby.
    EXPECT_EQ(server.requestCount("/delta/osterby"), 0);
}

TEST_F(ScanCommand, NothingFoundExitsOneEvenWithBlockedAndFailedRows) {
    const CliRun run = scan({"osterby", "-q"});
    ASSERT_TRUE(run.finished);
    // Exit code 1 means that the scan worked and found nothing. Gamma's 403 and Epsilon's failed
    // connection don't raise it to 2, the code of the usage failures below.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "");
}

TEST_F(ScanCommand, RepeatedHandlesAreScannedOnceWithANote) {
    // Arguments are split at separators, a leading "@" is dropped and case is ignored, so this is
    // one handle three times. The first spelling is scanned, and each note gives the repeated one
    // as typed, without its "@".
    CliRun run = scan({"ravelin", "RAVELIN;@Ravelin", "--site", "alpha"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(linesOf(run.err),
              (QStringList{"note: @RAVELIN is repeated and was only scanned once",
                           "note: @Ravelin is repeated and was only scanned once",
                           QString::fromUtf8("Scanning @ravelin against 1 sites…")}));
    EXPECT_EQ(
        normalisedLines(run.out),
        (QStringList{
            QString::fromUtf8("@ravelin — 1 found, 0 not found · 1 checked, 1 rows · <d>"),
            QStringLiteral("  Found      Alpha                      %1/alpha/ravelin").arg(base)}));
    EXPECT_EQ(server.requestCount(), 1);

    // --quiet silences the note on repeated handles as well as the Scanning line.
    run = scan({"ravelin", "Ravelin", "--site", "alpha", "--quiet"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
}

TEST_F(ScanCommand, JsonRecordsWithKeysInOrder) {
    const CliRun run = scan({"ravelin", "--json", "--quiet"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    const QString r = QStringLiteral(R"({"type":"result","handle":"ravelin",)");
    // Whole lines are compared, so the order of the keys counts. Epsilon has no code, since no
    // HTTP answer came, and has a detail instead. A manual row's site is its name in small
    // letters, as the excluded entries have no id. The counts add up to the rows: found, not
    // found, blocked, unclear and failed at 1 each and 4 manual are 9.
    QStringList expected = {
        r + R"("site":"Gamma","name":"Gamma","category":"social","verdict":"blocked","rule":"browserCheck","url":"%1/gamma/ravelin","code":403,"elapsedMs":N})",
        r + R"("site":"Alpha","name":"Alpha","category":"developer","verdict":"found","rule":"claimedStatus","url":"%1/alpha/ravelin","code":200,"elapsedMs":N})",
        r + R"("site":"beta","name":"beta","category":"developer","verdict":"notFound","rule":"missingStatus","url":"%1/beta/ravelin","code":404,"elapsedMs":N})",
        r + R"("site":"Delta","name":"Delta","category":"social","verdict":"unclear","rule":"serverError","url":"%1/delta/ravelin","code":500,"elapsedMs":N})",
        r + R"("site":"Epsilon","name":"Epsilon","category":"social","verdict":"failed","rule":"networkProblem","url":"%2/eps/ravelin","elapsedMs":N,"detail":"Network: …"})",
        r + R"("site":"a very long site name that overflows","name":"A very long site name that overflows","category":"manual","verdict":"manual","rule":"manualCheck","url":"https://long.example/ravelin","elapsedMs":0})",
        r + R"("site":"minds","name":"Minds","category":"manual","verdict":"manual","rule":"manualCheck","url":"https://www.minds.com/ravelin","elapsedMs":0})",
        r + R"("site":"x","name":"X","category":"manual","verdict":"manual","rule":"manualCheck","url":"https://x.com/ravelin","elapsedMs":0})",
        r + R"("site":"bsky","name":"bsky","category":"manual","verdict":"manual","rule":"manualCheck","url":"https://bsky.example/ravelin","elapsedMs":0})",
        R"({"type":"summary","handle":"ravelin","sites":9,"scanned":5,"checked":5,"found":1,"notFound":1,"blocked":1,"unclear":1,"skipped":0,"failed":1,"manual":4,"elapsedMs":N})",
        R"({"type":"done","handles":1,"sites":9,"found":1,"notFound":1,"blocked":1,"unclear":1,"skipped":0,"failed":1,"manual":4,"elapsedMs":N})",
    };
    for (QString& line : expected) {
        line = fill(line);
    }
    EXPECT_EQ(normalisedRecords(run.out), expected);
}

TEST_F(ScanCommand, JsonSkippedRowHasNoUrlAndEachSummaryFollowsItsResults) {
    const CliRun run = scan({"osterby", "ravelin", "--site", "delta", "-j"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    // osterby fails Delta's pattern, so it is scanned but not checked, and its record has neither
    // url nor code. The done record adds up both handles: 1 + 1 rows, one unclear and one skipped.
    // Selecting a single site leaves out the manual rows.
    const QStringList expected = {
        R"({"type":"result","handle":"osterby","site":"Delta","name":"Delta","category":"social","verdict":"skipped","rule":"invalidUsername","elapsedMs":N})",
        R"({"type":"summary","handle":"osterby","sites":1,"scanned":1,"checked":0,"found":0,"notFound":0,"blocked":0,"unclear":0,"skipped":1,"failed":0,"manual":0,"elapsedMs":N})",
        QStringLiteral(
            R"({"type":"result","handle":"ravelin","site":"Delta","name":"Delta","category":"social","verdict":"unclear","rule":"serverError","url":"%1/delta/ravelin","code":500,"elapsedMs":N})")
            .arg(base),
        R"({"type":"summary","handle":"ravelin","sites":1,"scanned":1,"checked":1,"found":0,"notFound":0,"blocked":0,"unclear":1,"skipped":0,"failed":0,"manual":0,"elapsedMs":N})",
        R"({"type":"done","handles":2,"sites":2,"found":0,"notFound":0,"blocked":0,"unclear":1,"skipped":1,"failed":0,"manual":0,"elapsedMs":N})",
    };
    EXPECT_EQ(normalisedRecords(run.out), expected);
    EXPECT_EQ(linesOf(run.err),
              (QStringList{QString::fromUtf8("Scanning @osterby against 1 sites…"),
                           QString::fromUtf8("Scanning @ravelin against 1 sites…")}));
}

TEST_F(ScanCommand, SelectionIsTheUnionAndManualRowsOnlyForEverySite) {
    struct Case {
        QStringList options;
        int rows;     // "sites" of the summary
        int scanned;  // selected sites
    };
    // A site picked in several ways counts once. --core is Gamma and Alpha, developer adds beta,
    // and delta and epsilon complete the five; the four manual rows then make 9. alpha with social
    // gives four sites, beta is missing, and so no manual rows appear. Ids match without regard to
    // case or to blanks around them.
    const std::vector<Case> cases = {
        {{"--core"}, 2, 2},
        {{"--site", "ALPHA,beta", "--site", " delta "}, 3, 3},
        {{"--core", "--site", "beta"}, 3, 3},
        {{"--site", "alpha", "--category", "social"}, 4, 4},
        // Categories that together cover every site count as a full selection.
        {{"--category", "developer,SOCIAL"}, 9, 5},
        {{"--core", "--category", "developer", "--site", "delta,epsilon"}, 9, 5},
        {{}, 9, 5},
        {{"--no-manual"}, 5, 5},
    };
    static const QRegularExpression counts(QStringLiteral(
        "\"type\":\"summary\",\"handle\":\"osterby\",\"sites\":(\\d+),\"scanned\":(\\d+)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const CliRun run = scan(QStringList{"osterby", "--json", "-q"} + c.options);
        ASSERT_TRUE(run.finished);
        const auto match = counts.match(run.out);
        ASSERT_TRUE(match.hasMatch()) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(match.captured(1).toInt(), c.rows);
        EXPECT_EQ(match.captured(2).toInt(), c.scanned);
    }
}

TEST_F(ScanCommand, UsageFailuresNeverReachTheNetwork) {
    struct Case {
        QStringList args;
        QString message;
    };
    const QString badHandle = QStringLiteral(
        ". Use letters, digits, dot, dash or underscore (one handle per argument; commas separate "
        "a batch).");
    // "@x y,ok" is split at the comma, so x y is named without its "@" and ok is not named. ",;,
    // ", " " and "@" leave nothing after splitting, which has a message of its own. 0, 121 and 33
    // lie just outside their ranges, and .csv has no name before the extension.
    const std::vector<Case> cases = {
        {{}, "use: tarnwick scan <handle>... (see tarnwick scan --help)"},
        {{"--site", "alpha"}, "use: tarnwick scan <handle>... (see tarnwick scan --help)"},
        {{"Corin Vale"}, "not a valid handle: 'Corin Vale'" + badHandle},
        {{"ravelin", "bad!", "@x y,ok"}, "not a valid handle: 'bad!', 'x y'" + badHandle},
        {{",;, ", " ", "@"}, "no handle to scan"},
        {{"ravelin", "--site", "alpha,nope"}, "unknown site 'nope' (see tarnwick sites)"},
        {{"ravelin", "--category", "Nope"}, "unknown category 'nope' (see tarnwick sites)"},
        {{"ravelin", "--category", "manual"}, "unknown category 'manual' (see tarnwick sites)"},
        {{"ravelin", "--timeout="}, "--timeout must be a whole number from 1 to 120"},
        {{"ravelin", "--timeout", "0"}, "--timeout must be a whole number from 1 to 120"},
        {{"ravelin", "--timeout", "121"}, "--timeout must be a whole number from 1 to 120"},
        {{"ravelin", "--concurrency", "33"}, "--concurrency must be a whole number from 1 to 32"},
        {{"ravelin", "--concurrency", "-0x4"}, "--concurrency must be a whole number from 1 to 32"},
        {{"ravelin", "--out", "report"}, "--out needs a .csv, .json, .html, .xlsx or .md file"},
        {{"ravelin", "-o", ".csv"}, "--out needs a .csv, .json, .html, .xlsx or .md file"},
        {{"ravelin", "--out", "r.txt"}, "--out needs a .csv, .json, .html, .xlsx or .md file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = scan(c.args);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        // The whole text is compared, so no Scanning line or note may come before the message.
        EXPECT_EQ(run.err, "tarnwick: " + c.message + "\n");
    }
    EXPECT_EQ(server.requestCount(), 0);

    // In JSON mode the error record follows on standard output.
    const CliRun run = scan({"ravelin", "--json", "--timeout", "0x79"});
    // Numbers may be hexadecimal: 0x79 is 121, one over the limit. The record's exitCode repeats
    // the exit code of the process.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out,
              "{\"type\":\"error\",\"code\":\"usage\",\"message\":\"--timeout must be a whole "
              "number from 1 to 120\",\"exitCode\":2}\n");
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ScanCommand, EmptySelectionFails) {
    // This catalogue has a site but none marked core, so --core is a valid option here that
    // selects nothing.
    cli.writeSites(R"({"categories": [{"id": "c", "name": "C"}], "sites": [
        {"id": "a", "name": "A", "category": "c", "url": "http://127.0.0.1:1/{}",
         "errorType": "status_code"}]})");
    const CliRun run = scan({"ravelin", "--core"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "tarnwick: that site selection is empty (see tarnwick sites)\n");
}

TEST_F(ScanCommand, BoundsThemselvesAreAccepted) {
    // Both ranges include their upper ends: 120 for the timeout, and 0x20, which is 32, for the
    // concurrency. One value is a separate argument and the other follows an equals sign.
    const CliRun run =
        scan({"ravelin", "--site", "alpha", "--timeout", "120", "--concurrency=0x20", "-q"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
}

TEST_F(ScanCommand, ReportFilesAtRelativePaths) {
    QDir(work).mkpath(QStringLiteral("rel"));
    const QString csvPath = QDir(work).filePath(QStringLiteral("rel/report.csv"));
    CliRun run = scan({"ravelin", "osterby", "--site", "alpha,gamma", "--out", "rel/report.csv"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(linesOf(run.err).last(), "Wrote " + csvPath);
    // osterby's notFound row for Alpha is in the file even without --all; that option governs the
    // text output.
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Rows in the order the command printed them: by handle as given, then catalogue order.
    EXPECT_EQ(
        stamps(QString::fromUtf8(csv.readAll())),
        QString::fromUtf8("\xEF\xBB\xBFhandle,site,category,verdict,url,http_status,checked_at\n"
                          "ravelin,Gamma,social,blocked,%1/gamma/ravelin,403,T\n"
                          "ravelin,Alpha,developer,found,%1/alpha/ravelin,200,T\n"
                          "osterby,Gamma,social,blocked,%1/gamma/osterby,403,T\n"
                          "osterby,Alpha,developer,notFound,%1/alpha/osterby,404,T\n")
            .arg(base));
    // The total line still follows the report.
    EXPECT_EQ(withoutDuration(linesOf(run.out).last()),
              QString::fromUtf8("Total: 1 found across 2 handles · <d>"));

    // JSON: "file" in the done record; the report groups by handle in report order.
    run = scan({"ravelin", "osterby", "--site", "alpha", "--json", "-q", "-o", "r.json"});
    const QString jsonPath = QDir(work).filePath(QStringLiteral("r.json"));
    EXPECT_TRUE(linesOf(run.out).last().endsWith(",\"file\":\"" + jsonPath + "\"}"))
        << run.out.toStdString();
    QFile jsonFile(jsonPath);
    ASSERT_TRUE(jsonFile.open(QIODevice::ReadOnly));
    // The handles were given as ravelin, osterby and come back the other way round, unlike in the
    // CSV. The catalogue's count is 5, its full size, though one site was scanned.
    const auto document = nlohmann::json::parse(jsonFile.readAll().toStdString());
    EXPECT_EQ(document["app"], "Tarnwick");
    ASSERT_EQ(document["handles"].size(), 2u);
    EXPECT_EQ(document["handles"][0]["username"], "osterby");
    EXPECT_EQ(document["handles"][1]["username"], "ravelin");
    EXPECT_EQ(document["handles"][1]["summary"]["found"], 1);
    EXPECT_EQ(document["catalogue"]["sites"], 5);

    // HTML, chosen by an upper-case extension; always English.
    run = scan({"ravelin", "--site", "alpha", "--out", "R.HTM"});
    EXPECT_EQ(run.exitCode, 0);
    QFile html(QDir(work).filePath(QStringLiteral("R.HTM")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(page.startsWith("<!doctype html><html lang=\"en\">"));
    EXPECT_TRUE(page.contains(QString::fromUtf8("· v1.1.0 · 5 sites</div><h2>@ravelin</h2>")));
    EXPECT_TRUE(page.endsWith("</main></body></html>"));

    // A value that begins with a dash is still the option's value.
    run = scan({"ravelin", "--site", "alpha", "--out", "-x.csv", "-q"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(QDir(work).filePath(QStringLiteral("-x.csv"))));
}

// The script's trap ignores the signal sent when a file grows past the limit. Both the limit and
// the ignored signal carry over through exec, so the program sees a failed write that it can
// report and is not killed.
TEST_F(ScanCommand, UnwritableReportFailsAfterEveryHandleWasPrinted) {
    // A folder that is missing is known before the scan (see the hostile runs); a write that
    // fails can only be known after it. A file size limit of one block makes the write fail
    // with EFBIG rather than a signal.
    cli.setShellScript(QStringLiteral(R"(trap '' XFSZ; ulimit -f 1; exec "$@")"));
    struct Case {
        QString path;
        QString reason;
    };
    const std::vector<Case> cases = {
        {"r.html", "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString absolute = QDir(work).filePath(c.path);
        CliRun run = scan({"ravelin", "osterby", "--site", "alpha", "--out", c.path});
        ASSERT_TRUE(run.finished);
        // The code is 2 although ravelin was found: a failed write outranks the result of the
        // scan.
        EXPECT_EQ(run.exitCode, 2);
        // Both handles, and no total line.
        EXPECT_EQ(
            normalisedLines(run.out),
            (QStringList{
                "", QString::fromUtf8("@ravelin — 1 found, 0 not found · 1 checked, 1 rows · <d>"),
                QStringLiteral("  Found      Alpha                      %1/alpha/ravelin")
                    .arg(base),
                "",
                QString::fromUtf8("@osterby — 0 found, 1 not found · 1 checked, 1 rows · <d>")}));
        EXPECT_EQ(linesOf(run.err).last(),
                  "tarnwick: could not write " + absolute + ": " + c.reason);
        EXPECT_FALSE(QFileInfo::exists(absolute));

        // JSON: no done record; the error record is last.
        run = scan({"ravelin", "--site", "alpha", "--out", c.path, "--json"});
        EXPECT_EQ(run.exitCode, 2);
        const QStringList records = linesOf(run.out);
        // One result, one summary and the error. On success a done record names the written file,
        // so none may appear here.
        ASSERT_EQ(records.size(), 3);
        EXPECT_TRUE(records[1].startsWith("{\"type\":\"summary\","));
        EXPECT_EQ(records[2],
                  "{\"type\":\"error\",\"code\":\"usage\",\"message\":\"could not write " +
                      absolute + ": " + c.reason + "\",\"exitCode\":2}");
    }
    // Nothing is left in the folder, not even a temporary file.
    EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{});
}

TEST_F(ScanCommand, ProgressEveryThirtyResultsBelowTheSelection) {
    struct Case {
        int sites;
        QStringList progress;
    };
    // A line comes at each multiple of 30 below the number of sites. 29 reaches none; 30 reaches
    // 30 of 30, which is the end and not progress; 61 gives 30 and 60.
    const std::vector<Case> cases = {
        {29, {}},
        {30, {}},
        {61, {"  30/61", "  60/61"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sites);
        cli.writeSites(manySites(base, c.sites));
        const CliRun run = scan({"osterby"});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1);
        const QStringList expected =
            QStringList{QString::fromUtf8("Scanning @osterby against %1 sites…").arg(c.sites)} +
            c.progress;
        EXPECT_EQ(linesOf(run.err), expected);
    }
}

TEST_F(ScanCommand, ABatchOverlapsYetPrintsHandleByHandle) {
    // 61 sites, each on a host of its own (all of them this server), asked for the handle in
    // the query so that the server sees one path per site. The first handle waits on one slow
    // site while the second's other sites are asked.
    QStringList sites;
    // /s0?u=first and /s0?u=second are one path with two queries, so both handles share a path for
    // each site. That lets maxInFlightOnOnePath below show how many requests one site had at once.
    for (int i = 0; i < 61; ++i) {
        sites << QStringLiteral(R"({"id": "s%1", "name": "S%1", "category": "c",
            "url": "http://s%1.localhost:%2/s%1?u={}", "errorType": "status_code"})")
                     .arg(i)
                     .arg(server.port());
    }
    cli.writeSites(QStringLiteral(R"({"categories": [{"id": "c", "name": "C"}], "sites": [%1]})")
                       .arg(sites.join(QLatin1Char(',')))
                       .toUtf8());
    QElapsedTimer clock;
    clock.start();
    // The clock time at which the slow answer is due, or -1 while its request has not come. The
    // fallback holds the clock and both numbers by reference, so the program must have ended
    // before this test returns.
    qint64 slowAnswered = -1;
    int secondBeforeSlowAnswer = 0;
    server.setFallback([&](const test::Received& r) {
        const bool slow = r.target == "/s0?u=first";
        if (slow) {
            // Arrival plus delay: if the request comes at 40 ms, requests for the second handle
            // are counted until 1240 ms.
            slowAnswered = clock.elapsed() + 1200;
        } else if (r.target.endsWith("u=second") &&
                   (slowAnswered < 0 || clock.elapsed() < slowAnswered)) {
            ++secondBeforeSlowAnswer;
        }
        return Reply{.status = 404, .headDelayMs = slow ? 1200 : 0};
    });
    const CliRun run = scan({"first", "second", "--json"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);

    // The second handle's requests used the slots the slow site left idle (one after another,
    // none of them would arrive before the slow answer)...
    EXPECT_GT(secondBeforeSlowAnswer, 0);
    // ...never two at once on one site...
    EXPECT_EQ(server.requestCount(), 122);
    EXPECT_EQ(server.maxInFlightOnOnePath(), 1);
    // ...and the output is still handle by handle, each in catalogue order.
    QStringList order;
    for (const QString& line : linesOf(run.out)) {
        const auto record = nlohmann::json::parse(line.toStdString());
        const std::string type = record["type"];
        // Turns each record into a short mark such as first/s0, summary/first or done, so that one
        // list comparison checks the order of the whole output.
        order << QString::fromStdString(
            type == "result"
                ? record["handle"].get<std::string>() + "/" + record["site"].get<std::string>()
            : type == "summary" ? "summary/" + record["handle"].get<std::string>()
                                : type);
        // The first handle's time includes its wait for s0, so it can't be below the delay of that
        // answer.
        if (type == "summary" && record["handle"] == "first") {
            EXPECT_GE(record["elapsedMs"].get<int>(), 1200);
        }
    }
    // Two handles with 61 results and a summary each, and one done, make 2 × 62 + 1 = 125 marks.
    QStringList expected;
    for (const QString handle : {"first", "second"}) {
        for (int i = 0; i < 61; ++i) {
            expected << QStringLiteral("%1/s%2").arg(handle).arg(i);
        }
        expected << "summary/" + handle;
    }
    expected << "done";
    EXPECT_EQ(order, expected);
    // Progress of the second handle counts what it found early, once its turn has come.
    EXPECT_EQ(linesOf(run.err),
              (QStringList{QString::fromUtf8("Scanning @first against 61 sites…"), "  30/61",
                           "  60/61", QString::fromUtf8("Scanning @second against 61 sites…"),
                           "  30/61", "  60/61"}));
}

}  // namespace
}  // namespace tarnwick
