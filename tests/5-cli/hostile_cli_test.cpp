// The built program against hostile catalogues and hostile surroundings: every run ends, with
// a clear message or a sound result.

#include "support/cli_runner.h"
#include "support/http_server.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

namespace tarnwick {
namespace {

using test::CliHarness;
using test::CliRun;
using test::HttpServer;
using test::linesOf;
using test::Reply;

class HostileRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listening());
        server.on(QStringLiteral("/alpha/ravelin"), Reply{.status = 200});
        base = server.url(QString());
        if (base.endsWith(QLatin1Char('/'))) {
            base.chop(1);
        }
        work = QDir(QFileInfo(cli.home()).canonicalFilePath()).filePath(QStringLiteral("work"));
        QDir().mkpath(work);
    }

    // One ordinary site on the loopback server, then the given site objects (JSON text).
    void catalogue(const QString& moreSites, const QString& excluded = QStringLiteral("[]")) {
        cli.writeSites(QStringLiteral(R"({"categories": [{"id": "c", "name": "C"}],
            "sites": [{"id": "Alpha", "name": "Alpha", "category": "c",
                       "url": "%1/alpha/{}", "errorType": "status_code"}%2],
            "excluded": %3})")
                           .arg(base, moreSites, excluded)
                           .toUtf8());
    }

    CliRun run(const QStringList& args) const { return cli.runAsync(args, 60000, work); }

    HttpServer server;
    CliHarness cli;
    QString base;
    QString work;
};

TEST_F(HostileRun, CatalogueThatCannotLoadEndsWithExitFourNamingTheSite) {
    struct Case {
        const char* what;
        QString site;
        const char* mentions;
    };
    const QString nested = QString(20000, QLatin1Char('(')) + QString(20000, QLatin1Char(')'));
    const std::vector<Case> cases = {
        {"20,000 nested groups",
         QStringLiteral(R"(,{"id": "Deep", "name": "Deep", "category": "c", "url": "%1/d/{}",
                            "errorType": "status_code", "regexCheck": "%2"})")
             .arg(base, nested),
         "site 'Deep': regexCheck"},
        {"smuggling method",
         QStringLiteral(R"(,{"id": "Smuggler", "name": "S", "category": "c", "url": "%1/s/{}",
                            "errorType": "status_code", "method": "GET / HTTP/1.1\r\nX: y\r\n\r\nGET"})")
             .arg(base),
         "site 'Smuggler': key 'method'"},
    };
    for (const Case& c : cases) {
        catalogue(c.site);
        const CliRun result = run({"scan", "ravelin"});
        ASSERT_TRUE(result.finished) << c.what;
        EXPECT_EQ(result.exitCode, 4) << c.what;
        EXPECT_TRUE(result.err.contains(QLatin1String(c.mentions))) << result.err.toStdString();
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(HostileRun, SitesThatCannotBeCheckedStillGetARowSayingWhy) {
    // A pattern that backtracks without end and an address the handle breaks: both end as
    // "No answer" rows with their reason, the other site is scanned, and nothing hangs.
    catalogue(QStringLiteral(R"(,
        {"id": "Hang", "name": "Hang", "category": "c", "url": "%1/hang/{}",
         "errorType": "status_code", "regexCheck": "(a+)+$"},
        {"id": "Host", "name": "Host", "category": "c", "url": "http://{}.example.test/",
         "errorType": "status_code"})")
                  .arg(base));
    const QString handle = QString(40, QLatin1Char('a')) + QLatin1Char('-');
    server.on(QStringLiteral("/alpha/") + handle, Reply{.status = 200});
    const CliRun result = run({"scan", handle, "--json", "-q"});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList records = linesOf(result.out);
    ASSERT_EQ(records.size(), 5) << result.out.toStdString();
    std::map<std::string, nlohmann::json> byId;
    for (int i = 0; i < 3; ++i) {
        const auto record = nlohmann::json::parse(records[i].toStdString());
        byId[record["site"]] = record;
    }
    EXPECT_EQ(byId["Alpha"]["verdict"], "found");
    for (const char* id : {"Hang", "Host"}) {
        EXPECT_EQ(byId[id]["verdict"], "failed") << id;
        EXPECT_TRUE(byId[id].contains("detail")) << id;
    }
    EXPECT_NE(byId["Hang"]["detail"].get<std::string>().find("pattern"), std::string::npos);
    EXPECT_NE(byId["Host"]["detail"].get<std::string>().find("not a valid address"),
              std::string::npos);
    const auto summary = nlohmann::json::parse(records[3].toStdString());
    EXPECT_EQ(summary["scanned"], 3);
    EXPECT_EQ(summary["sites"], 3);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(HostileRun, TextOutputShowsControlCharactersEscaped) {
    // An ESC sequence that would retitle the terminal, a line break that would forge a row, a
    // right-to-left override and a C1 control.
    cli.writeSites(QStringLiteral(R"({"categories": [{"id": "c", "name": "Cat\u001b[2J"}],
        "sites": [{"id": "Evil", "name": "Ev\u001b]0;owned\u0007il\n  Found      Forged\u202e\u009b",
                   "category": "c", "url": "%1/alpha/{}", "errorType": "status_code"}]})")
                       .arg(base)
                       .toUtf8());
    server.on(QStringLiteral("/alpha/ravelin"), Reply{.status = 200});
    const QString shown =
        QStringLiteral("Ev\\x1b]0;owned\\x07il\\x0a  Found      Forged\\u202e\\u009b");
    const CliRun sites = run({"sites"});
    const CliRun scan = run({"scan", "ravelin"});
    for (const CliRun& result : {sites, scan}) {
        ASSERT_TRUE(result.finished);
        for (const QChar bad : {QChar(0x1b), QChar(0x07), QChar(0x202e), QChar(0x9b)}) {
            EXPECT_FALSE(result.out.contains(bad)) << result.out.toStdString();
        }
        EXPECT_TRUE(result.out.contains(shown)) << result.out.toStdString();
    }
    EXPECT_EQ(linesOf(sites.out),
              (QStringList{"Cat\\x1b[2J (1)", "  Evil                 " + shown}));
    EXPECT_EQ(linesOf(scan.out).size(), 2);  // the header and one row: nothing forged
    // JSON keeps the text itself, escaped as JSON.
    const CliRun json = run({"sites", "--json"});
    EXPECT_TRUE(json.out.contains("Ev\\u001b]0;owned\\u0007il\\n")) << json.out.toStdString();
}

TEST_F(HostileRun, StandardOutputThatCannotBeWrittenFailsTheRun) {
    catalogue(QString());
    cli.setShellScript(QStringLiteral(R"(exec "$@" >/dev/full)"));
    for (const QStringList& args : {QStringList{"sites", "--json"}, QStringList{"sites"},
                                    QStringList{"scan", "ravelin", "-q"}}) {
        const CliRun result = run(args);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 4) << args.join(' ').toStdString();
        EXPECT_EQ(linesOf(result.err).last(),
                  "tarnwick: could not write to standard output: No space left on device")
            << result.err.toStdString();
    }
}

TEST_F(HostileRun, AReaderThatStopsEarlyEndsThePrintingNotTheReport) {
    catalogue(QString());
    // `true` exits at once, so every write to the pipe fails; the shell reports the exit.
    cli.setShellScript(QStringLiteral(R"(("$@"; echo "exit=$?" >&2) | true)"));
    const CliRun result = run({"scan", "ravelin", "osterby", "--out", "r.csv"});
    ASSERT_TRUE(result.finished);
    EXPECT_TRUE(result.err.contains("Wrote " + QDir(work).filePath("r.csv")))
        << result.err.toStdString();
    EXPECT_EQ(linesOf(result.err).last(), "exit=0");
    QFile report(QDir(work).filePath("r.csv"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_EQ(linesOf(QString::fromUtf8(report.readAll())).size(), 3);
}

TEST_F(HostileRun, ReportTargetsAreCheckedBeforeTheScanAndOnlyFilesAreReplaced) {
    catalogue(QString());
    const QDir dir(work);
    QFile plain(dir.filePath("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.csv")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/null", dir.filePath("null.csv")));
    ASSERT_TRUE(dir.mkpath("folder.csv"));
    const QString notRegular = QStringLiteral(
        "it is not a regular file (a device, pipe, socket or folder is never replaced)");
    struct Case {
        QString path;
        QString reason;
    };
    const std::vector<Case> cases = {
        {"missing/r.csv", "No such file or directory"},
        {"plain.txt/r.html", "Not a directory"},
        {"pipe.csv", notRegular},
        {"null.csv", notRegular},
        {"folder.csv", notRegular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const CliRun result = run({"scan", "ravelin", "--out", c.path});
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");  // refused before the scan: nothing to throw away
        EXPECT_EQ(linesOf(result.err), QStringList{"tarnwick: could not write " +
                                                   dir.filePath(c.path) + ": " + c.reason});
    }
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(QFileInfo(dir.filePath("pipe.csv")).isFile(), false);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("pipe.csv")).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    // A regular file is replaced whole and keeps its permissions; a link to one is followed.
    QFile old(dir.filePath("old.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();
    ASSERT_TRUE(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(dir.filePath("old.csv"), dir.filePath("link.csv")));
    for (const char* path : {"old.csv", "link.csv"}) {
        const CliRun result = run({"scan", "ravelin", "--out", path, "-q"});
        EXPECT_EQ(result.exitCode, 0) << path << result.err.toStdString();
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(linesOf(QString::fromUtf8(old.readAll())).size(), 2) << path;
        old.close();
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("link.csv")).isSymLink());
    EXPECT_EQ(old.permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                   QFile::ReadOther | QFile::WriteOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // No temporary file is left beside them.
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"link.csv", "null.csv", "old.csv", "plain.txt"}));
}

// The workbook is made by a library that writes files of its own: it fails as the other formats
// do, with the system's reason and none of the library's lines.
TEST_F(HostileRun, AFullDiskSaysTheSystemsReasonAndKeepsTheOldReport) {
    catalogue(QString());
    const QString temporary = QDir(cli.home()).filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    cli.setEnv(QStringLiteral("TMPDIR"), temporary);
    // A file size limit of one block stands in for a full disk; the write fails with EFBIG
    // instead of a signal.
    cli.setShellScript(QStringLiteral(R"(trap '' XFSZ; ulimit -f 1; exec "$@")"));
    for (const QString& name : {QStringLiteral("r.html"), QStringLiteral("r.xlsx")}) {
        SCOPED_TRACE(name.toStdString());
        QFile old(QDir(work).filePath(name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old report");
        old.close();
        const CliRun result = run({"scan", "ravelin", "--out", name});
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(linesOf(result.err),
                  (QStringList{QString::fromUtf8("Scanning @ravelin against 1 sites…"),
                               "tarnwick: could not write " + QDir(work).filePath(name) +
                                   ": File too large"}));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "the old report");
        old.close();
        EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{name});
        ASSERT_TRUE(old.remove());
    }
    EXPECT_EQ(QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// The system's temporary folder plays no part in writing a workbook: one that takes no file
// (full; here /proc, where not even root can make one) changes nothing.
TEST_F(HostileRun, AWorkbookNeedsNoTemporaryFolder) {
    catalogue(QString());
    cli.setEnv(QStringLiteral("TMPDIR"), QStringLiteral("/proc"));
    const CliRun result = run({"scan", "ravelin", "--out", "r.xlsx"});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(linesOf(result.err).last(), "Wrote " + QDir(work).filePath("r.xlsx"));
    EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"r.xlsx"});
}

// A workbook write that is killed (here by the signal of a file size limit, which no handler
// sees, as with kill -9) leaves its files beside the target under the temporary files' name, and
// the next write into that folder sweeps them away once they are a minute old.
TEST_F(HostileRun, AKilledWorkbookWriteLeavesNothingInTheTemporaryFolder) {
    catalogue(QString());
    const QString temporary = QDir(cli.home()).filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    cli.setEnv(QStringLiteral("TMPDIR"), temporary);
    cli.setShellScript(QStringLiteral(R"(ulimit -c 0; ulimit -f 1; exec "$@")"));
    const CliRun killed = run({"scan", "ravelin", "--out", "r.xlsx"});
    ASSERT_TRUE(killed.finished);
    EXPECT_EQ(killed.exitCode, -1);  // ended by the signal
    EXPECT_EQ(QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    const QStringList left =
        QDir(work).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    ASSERT_FALSE(left.isEmpty());
    for (const QString& name : left) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\.tarnwick-[0-9a-z]+\.tmp$)"))
                        .match(name)
                        .hasMatch())
            << name.toStdString();
        QFile file(QDir(work).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                     QFileDevice::FileModificationTime));
    }

    cli.setShellScript(QString());
    const CliRun again = run({"scan", "ravelin", "--out", "r.xlsx"});
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"r.xlsx"});
}

}  // namespace
}  // namespace tarnwick
