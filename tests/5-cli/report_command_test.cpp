#include "support/cli_runner.h"
#include "support/http_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using test::CliHarness;
using test::CliRun;
using test::HttpServer;
using test::Reply;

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

QByteArray readAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The same report of two different runs differs only in its times and durations.
QString withoutTimes(QString text) {
    static const QRegularExpression stamp(
        QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?Z"));
    static const QRegularExpression elapsed(QStringLiteral("\"elapsedMs\": \\d+"));
    return text.replace(stamp, QStringLiteral("T")).replace(elapsed, QStringLiteral("E"));
}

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
    writeFile(in(QStringLiteral("people.txt")), "ravelin\nosterby\nmoss\ntarn\n");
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
        const CliRun report =
            run({QStringLiteral("report"), QStringLiteral("shard-1.jsonl"),
                 QStringLiteral("shard-2.jsonl"), QStringLiteral("--out"), merged});
        ASSERT_EQ(report.exitCode, 0) << report.err.toStdString();
        // Each shard's summary and done lines are skipped, and said so.
        EXPECT_TRUE(report.err.contains(QStringLiteral("note: 6 lines that are not results")))
            << report.err.toStdString();
        EXPECT_TRUE(report.err.contains(QStringLiteral("Wrote ") + in(merged)));
        const QString expected = withoutTimes(QString::fromUtf8(readAll(in(one))));
        EXPECT_TRUE(expected.contains(QStringLiteral("osterby")));
        EXPECT_EQ(withoutTimes(QString::fromUtf8(readAll(in(merged)))), expected);
    }
}

TEST_F(ReportCommand, LastCompleteRunWinsAndBrokenLinesAreNamed) {
    const CliRun first = run({QStringLiteral("scan"), QStringLiteral("--json"),
                              QStringLiteral("--quiet"), QStringLiteral("ravelin")});
    ASSERT_EQ(first.exitCode, 0);
    server.on(QStringLiteral("/alpha/ravelin"), Reply{.status = 404});
    const CliRun second = run({QStringLiteral("scan"), QStringLiteral("--json"),
                               QStringLiteral("--quiet"), QStringLiteral("ravelin,moss")});
    ASSERT_EQ(second.exitCode, 0);
    // A third run of ravelin, killed in the middle of a line: neither complete nor whole.
    const QString firstResult = first.out.section(QLatin1Char('\n'), 0, 0);
    writeFile(in(QStringLiteral("a.jsonl")), first.out.toUtf8() + "not json\n");
    writeFile(in(QStringLiteral("b.jsonl")),
              second.out.toUtf8() + firstResult.toUtf8() + "\n" + firstResult.left(30).toUtf8());

    cli.setShellScript(QStringLiteral("exec \"$@\" < b.jsonl"));
    const CliRun report =
        run({QStringLiteral("report"), QStringLiteral("a.jsonl"), QStringLiteral("-"),
             QStringLiteral("--out"), QStringLiteral("r.json")});
    ASSERT_EQ(report.exitCode, 0) << report.err.toStdString();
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
    EXPECT_TRUE(text.mid(ravelin, 400).contains(QStringLiteral("\"found\": 0")))
        << text.toStdString();
}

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

}  // namespace
}  // namespace tarnwick
