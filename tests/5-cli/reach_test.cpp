// The scan's reach: --proxy and --no-proxy with the check through the proxy before the first
// site, the environment's proxy, and handles read from a file or standard input.
#include "support/cli_runner.h"
#include "support/http_server.h"
#include "support/test_proxy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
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
using test::TestProxy;

using test::closedPort;
using test::kProxyOnlyHost;

QByteArray catalogOn(const QString& host, quint16 port) {
    return QStringLiteral(R"({"categories": [{"id": "c", "name": "C"}], "sites": [
      {"id": "One", "name": "One", "category": "c", "url": "http://%1:%2/one/{}",
       "errorType": "status_code", "claimed": "ravelin"},
      {"id": "Two", "name": "Two", "category": "c", "url": "http://%1:%2/two/{}",
       "errorType": "status_code", "claimed": "ravelin"}]})")
        .arg(host)
        .arg(port)
        .toUtf8();
}

class ReachTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.on("/one/ravelin", Reply{.status = 200});
        server.on("/one/osterby", Reply{.status = 200});
        // Empty is no proxy and no exception, for curl as for the program.
        for (const char* name : {"no_proxy", "NO_PROXY", "http_proxy", "https_proxy", "all_proxy",
                                 "HTTPS_PROXY", "ALL_PROXY", "HTTP_PROXY"}) {
            cli.setEnv(QString::fromLatin1(name), QString());
        }
    }
    CliRun scan(const QStringList& args) const {
        return cli.runAsync(QStringList{QStringLiteral("scan")} + args, 60000);
    }
    QString writeFile(const QString& name, const QByteArray& bytes) const {
        const QString path = QDir(cli.home()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    HttpServer server;
    CliHarness cli;
};

TEST_F(ReachTest, ScansGoThroughTheGivenProxyOrTheEnvironmentsUnlessTold) {
    cli.writeSites(catalogOn(kProxyOnlyHost, server.port()));
    TestProxy socks(TestProxy::Kind::socks5, "ana", "s3cret");
    TestProxy http(TestProxy::Kind::http);
    socks.addHost(kProxyOnlyHost);
    http.addHost(kProxyOnlyHost);

    CliRun run = scan({"ravelin", "--proxy", socks.address("socks5h", "ana", "s3cret")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Found")) || run.out.contains("One"))
        << run.out.toStdString();
    EXPECT_GE(socks.targets().count(QStringLiteral("%1:%2").arg(kProxyOnlyHost).arg(server.port())),
              2);  // the check, then the sites (which may share one kept-alive tunnel)

    cli.setEnv("http_proxy", http.address("http"));
    run = scan({"ravelin", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_GE(http.targets().size(), 3);

    // Direct, whatever the environment says: the name is unknown here.
    const int before = http.targets().size();
    run = scan({"ravelin", "--no-proxy", "--json"});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("\"verdict\":\"failed\""));
    EXPECT_EQ(http.targets().size(), before);
}

TEST_F(ReachTest, AProxyThatDoesNotWorkIsSaidOnceWithExit4) {
    cli.writeSites(catalogOn(QStringLiteral("127.0.0.1"), server.port()));
    TestProxy socks(TestProxy::Kind::socks5, "ana", "s3cret");
    const quint16 refused = closedPort();
    struct Case {
        QStringList args;
        QString message;
    };
    const Case cases[] = {
        {{"--proxy", QStringLiteral("socks5h://ana:s3cret@127.0.0.1:%1").arg(refused)},
         QStringLiteral("could not use the proxy socks5h://ana:***@127.0.0.1:%1: it refused the "
                        "connection or cannot be reached")
             .arg(refused)},
        {{"--proxy", socks.address("socks5", "ana", "wrong")},
         QStringLiteral("could not use the proxy socks5://ana:***@127.0.0.1:%1: it rejected the "
                        "user name or password")
             .arg(socks.port())},
    };
    for (const Case& c : cases) {
        const CliRun run = scan(QStringList{"ravelin"} + c.args);
        EXPECT_EQ(run.exitCode, 4);
        EXPECT_EQ(linesOf(run.err), QStringList{"tarnwick: " + c.message});
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(run.err.contains("s3cret"));

        const CliRun json = scan(QStringList{"ravelin", "--json", "--quiet"} + c.args);
        EXPECT_EQ(json.exitCode, 4);
        const auto record = nlohmann::json::parse(json.out.toStdString());
        EXPECT_EQ(record["type"], "error");
        EXPECT_EQ(record["code"], "proxy");
        EXPECT_EQ(QString::fromStdString(record["message"]), c.message);
        EXPECT_EQ(record["exitCode"], 4);
    }
    // The environment's proxy is checked the same way.
    cli.setEnv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(refused));
    const CliRun run = scan({"ravelin"});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_TRUE(run.err.startsWith(
        QStringLiteral("tarnwick: could not use the proxy http://127.0.0.1:%1: ").arg(refused)));
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ReachTest, TheProxyCheckUsesTheFirstSiteThatGoesThroughTheProxy) {
    // The first site is exempt from the proxy; the second one takes it.
    cli.writeSites(QStringLiteral(R"({"categories": [{"id": "c", "name": "C"}], "sites": [
      {"id": "Near", "name": "Near", "category": "c", "url": "http://127.0.0.1:%1/one/{}",
       "errorType": "status_code", "claimed": "ravelin"},
      {"id": "Far", "name": "Far", "category": "c", "url": "http://%2:%1/two/{}",
       "errorType": "status_code", "claimed": "ravelin"}]})")
                       .arg(server.port())
                       .arg(kProxyOnlyHost)
                       .toUtf8());
    const quint16 refused = closedPort();
    cli.setEnv("no_proxy", "127.0.0.1");
    cli.setEnv("all_proxy", QStringLiteral("http://u:SECRET@127.0.0.1:%1").arg(refused));
    const QString message =
        QStringLiteral(
            "tarnwick: could not use the proxy http://u:***@127.0.0.1:%1: it refused "
            "the connection or cannot be reached")
            .arg(refused);
    for (const QStringList& args :
         {QStringList{"scan", "ravelin"}, QStringList{"sites", "--check"}}) {
        const CliRun run = cli.runAsync(args);
        EXPECT_EQ(run.exitCode, 4) << run.out.toStdString();
        EXPECT_EQ(linesOf(run.err), QStringList{message});
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(server.requestCount(), 0);
    // Every site exempt: nothing to check, the scan goes ahead directly.
    cli.setEnv("no_proxy", QStringLiteral("127.0.0.1,%1").arg(kProxyOnlyHost));
    const CliRun direct = scan({"ravelin", "--site", "Near"});
    EXPECT_EQ(direct.exitCode, 0) << direct.err.toStdString();
}

TEST_F(ReachTest, BadProxyOptionsAreUsageErrors) {
    cli.writeSites(catalogOn(QStringLiteral("127.0.0.1"), server.port()));
    struct Case {
        QStringList args;
        QString message;
    };
    const Case cases[] = {
        {{"--proxy", "ftp://ana:s3cret@proxy:21"},
         "tarnwick: --proxy ftp://ana:***@proxy:21: the scheme must be http, https, socks4, "
         "socks4a, socks5 or socks5h"},
        {{"--proxy", "127.0.0.1:9050"},
         "tarnwick: --proxy 127.0.0.1:9050: the address needs a scheme, as in "
         "socks5h://127.0.0.1:9050"},
        {{"--proxy", "socks5h://127.0.0.1:9050", "--no-proxy"},
         "tarnwick: --proxy and --no-proxy cannot be used together"},
    };
    for (const Case& c : cases) {
        const CliRun run = scan(QStringList{"ravelin"} + c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(linesOf(run.err), QStringList{c.message});
    }
    EXPECT_EQ(server.requestCount(), 0);
}

// The files under the home folder that hold the text.
QStringList filesHolding(const QString& home, const QByteArray& text) {
    QStringList holding;
    QDirIterator it(home, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) {
            holding << file.fileName();
        }
    }
    return holding;
}

TEST_F(ReachTest, NoFormOfAProxyAddressShowsItsPassword) {
    cli.writeSites(catalogOn(QStringLiteral("127.0.0.1"), server.port()));
    const QString encode = QStringLiteral(
        "the user name or password holds a character that must be percent-encoded: write @ as "
        "%40, / as %2F, ? as %3F, # as %23, a space as %20 and a tab as %09");
    struct Case {
        QString address;
        QString message;
    };
    const Case usage[] = {
        {"socks5h://u:SEK/RIT@127.0.0.1:1080", "socks5h://u:***@127.0.0.1:1080: " + encode},
        {"socks5h://u:SEK?RIT@127.0.0.1:1080", "socks5h://u:***@127.0.0.1:1080: " + encode},
        {"socks5h://u:SEK#RIT@127.0.0.1:1080", "socks5h://u:***@127.0.0.1:1080: " + encode},
        {"http://u:SEK@RIT@127.0.0.1:1080", "http://u:***@127.0.0.1:1080: " + encode},
        {"http://u:SEK RIT@127.0.0.1:1080", "http://u:***@127.0.0.1:1080: " + encode},
        {"http://u:SEK\tRIT@127.0.0.1:1080", "http://u:***@127.0.0.1:1080: " + encode},
        {"u:SEKRIT@127.0.0.1:1080",
         "u:***@127.0.0.1:1080: the address needs a scheme, as in socks5h://127.0.0.1:9050"},
        {"ftp://u:SEK/RIT@127.0.0.1:21",
         "ftp://u:***@127.0.0.1:21: the scheme must be http, https, socks4, socks4a, socks5 or "
         "socks5h"},
    };
    for (const Case& c : usage) {
        SCOPED_TRACE(c.address.toStdString());
        for (const QString& command : {QStringLiteral("scan"), QStringLiteral("sites")}) {
            const QStringList args = command == "scan" ? QStringList{"scan", "ravelin", "--json"}
                                                       : QStringList{"sites", "--check", "--json"};
            const CliRun run = cli.runAsync(args + QStringList{"--proxy", c.address});
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_EQ(linesOf(run.err), QStringList{"tarnwick: --proxy " + c.message});
            EXPECT_FALSE(run.err.contains("SEK") || run.out.contains("SEK"));
        }
    }
    EXPECT_EQ(server.requestCount(), 0);

    // The environment's address, in the forms libcurl takes, is checked and named as masked.
    const quint16 refused = closedPort();
    const QString port = QString::number(refused);
    const Case environment[] = {
        {"u:SEKRIT@127.0.0.1:" + port, "could not use the proxy u:***@127.0.0.1:" + port +
                                           ": it refused the connection or cannot be reached"},
        {"socks5h://u:SEK/RIT@127.0.0.1:" + port,
         "could not use the proxy socks5h://u:***@127.0.0.1:" + port + ": " + encode},
        {"u:SEK@RIT@127.0.0.1:" + port,
         "could not use the proxy u:***@127.0.0.1:" + port + ": " + encode},
    };
    for (const Case& c : environment) {
        SCOPED_TRACE(c.address.toStdString());
        cli.setEnv("all_proxy", c.address);
        const CliRun run = scan({"ravelin"});
        EXPECT_EQ(run.exitCode, 4);
        EXPECT_EQ(linesOf(run.err), QStringList{"tarnwick: " + c.message});
        const CliRun json = scan({"ravelin", "--json", "--quiet"});
        EXPECT_EQ(json.exitCode, 4);
        const auto record = nlohmann::json::parse(json.out.toStdString(), nullptr, false);
        EXPECT_EQ(record["code"], "proxy");
        EXPECT_EQ(QString::fromStdString(record.value("message", std::string())), c.message);
        EXPECT_FALSE(run.err.contains("SEK") || json.out.contains("SEK"));
    }
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(filesHolding(cli.home(), "SEK"), QStringList());
}

// A proxy that lets the check before the scan through and then fails every site: it closes the
// connection without an answer, asks for credentials, or keeps silent.
TEST_F(ReachTest, AProxyThatFailsMidScanNamesItselfMaskedInEveryRowAndFile) {
    HttpServer proxy;
    cli.writeSites(catalogOn(kProxyOnlyHost, server.port()));
    struct Case {
        const char* name;
        Reply reply;
        QString detail;  // how each failed row's detail starts
    };
    const Case cases[] = {
        {"closed", Reply{.raw = "X"}, ""},
        {"407", Reply{.status = 407, .reason = "Proxy Authentication Required"},
         "The proxy answered 407"},
        {"silent", Reply{.stall = Reply::Stall::silent}, "no answer"},
    };
    const QString masked = QStringLiteral("(proxy u:***@127.0.0.1:%1)").arg(proxy.port());
    cli.setEnv("all_proxy", QStringLiteral("u:SECRET@127.0.0.1:%1").arg(proxy.port()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        proxy.setFallback([&](const test::Received& r) {
            return r.path().endsWith('/') ? Reply{.status = 200} : c.reply;
        });
        const CliRun run = cli.runAsync({"scan", "ravelin", "--json", "--timeout", "1"});
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        int failed = 0;
        for (const QString& line : linesOf(run.out)) {
            const auto record = nlohmann::json::parse(line.toStdString(), nullptr, false);
            if (record.value("type", "") == "result") {
                ++failed;
                EXPECT_EQ(record["verdict"], "failed");
                const QString detail = QString::fromStdString(record.value("detail", ""));
                EXPECT_TRUE(detail.startsWith(c.detail, Qt::CaseInsensitive))
                    << detail.toStdString();
                EXPECT_TRUE(detail.endsWith(masked)) << detail.toStdString();
            }
        }
        EXPECT_EQ(failed, 2) << run.out.toStdString();

        const CliRun check = cli.runAsync({"sites", "--check", "--timeout", "1"});
        EXPECT_EQ(check.exitCode, 1) << check.err.toStdString();
        EXPECT_TRUE(check.out.contains(masked)) << check.out.toStdString();
        for (const CliRun& r : {run, check}) {
            EXPECT_FALSE(r.out.contains("SECRET") || r.err.contains("SECRET"));
        }
        EXPECT_EQ(filesHolding(cli.home(), "SECRET"), QStringList());
        proxy.dropConnections();
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ReachTest, HandlesComeFromAFileAfterTheArguments) {
    cli.writeSites(catalogOn(QStringLiteral("127.0.0.1"), server.port()));
    const QString path = writeFile("handles.txt",
                                   "\xEF\xBB\xBF# people to look up\r\n"
                                   "osterby\r\n"
                                   "\n"
                                   "  @corin, vale ;dune\n"
                                   "not valid!\n"
                                   "Ravelin\n"
                                   "caf\xC3\xA9\n");
    const CliRun run = scan({"ravelin", "--input", path, "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList order;
    std::optional<nlohmann::json> warning;
    for (const QString& line : linesOf(run.out)) {
        const auto record = nlohmann::json::parse(line.toStdString());
        if (record["type"] == "summary") {
            order << QString::fromStdString(record["handle"]);
        } else if (record["type"] == "warning") {
            EXPECT_TRUE(order.isEmpty());
            warning = record;
        }
    }
    EXPECT_EQ(order, (QStringList{"ravelin", "osterby", "corin", "vale", "dune"}));
    const QString message = QStringLiteral(
        "skipped 2 entries that are not valid handles: line 5 'not valid!', line 7 'café'");
    EXPECT_TRUE(linesOf(run.err).contains("tarnwick: " + message)) << run.err.toStdString();
    EXPECT_TRUE(linesOf(run.err).contains("note: @Ravelin is repeated and was only scanned once"));
    ASSERT_TRUE(warning.has_value());
    EXPECT_EQ(QString::fromStdString((*warning)["message"]), message);
    EXPECT_EQ((*warning)["skipped"][0]["line"], 5);
    EXPECT_EQ((*warning)["skipped"][1]["entry"], "café");
}

TEST_F(ReachTest, HandlesComeFromStandardInput) {
    cli.writeSites(catalogOn(QStringLiteral("127.0.0.1"), server.port()));
    const QString path = writeFile("piped.txt", "osterby\nravelin\n");
    cli.setShellScript(QStringLiteral("exec \"$@\" < '%1'").arg(path));
    const CliRun run = scan({"--input", "-", "--quiet"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList headers;
    for (const QString& line : linesOf(run.out)) {
        if (line.startsWith('@')) {
            headers << line.section(' ', 0, 0);
        }
    }
    EXPECT_EQ(headers, (QStringList{"@osterby", "@ravelin"}));
    EXPECT_EQ(run.err, "");
}

// The handles whose results were printed, in order.
QStringList scannedHandles(const CliRun& run) {
    QStringList headers;
    for (const QString& line : linesOf(run.out)) {
        if (line.startsWith('@')) {
            headers << line.section(' ', 0, 0);
        }
    }
    return headers;
}

TEST_F(ReachTest, StandardInputIsReadToItsEndWithTheLimitsOfAFile) {
    cli.writeSites(catalogOn(QStringLiteral("127.0.0.1"), server.port()));
    // 120 KiB of comments, so that the handle after them comes past the first read of a pipe.
    const QString filler = writeFile("filler.txt", QByteArray("# a comment line\n").repeated(7200));
    struct Case {
        const char* name;
        QString script;
        int exitCode;
        QStringList scanned;
        QString err;  // the one line on standard error, or empty for none
    };
    const Case cases[] = {
        {"a slow writer",
         "(echo osterby; sleep 1; echo ravelin) | \"$@\"",
         0,
         {"@osterby", "@ravelin"},
         {}},
        {"past the first read",
         QStringLiteral("(cat '%1'; echo ravelin) | \"$@\"").arg(filler),
         0,
         {"@ravelin"},
         {}},
        {"over the limit",
         "yes ravelin | head -c 11000000 | \"$@\"",
         2,
         {},
         "tarnwick: standard input is larger than 10 MB; split it into smaller files"},
        {"closed", "exec \"$@\" <&-", 2, {}, "tarnwick: standard input is closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cli.setShellScript(c.script);
        const CliRun run = scan({"--input", "-", "--quiet"});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(scannedHandles(run), c.scanned);
        EXPECT_EQ(linesOf(run.err), c.err.isEmpty() ? QStringList() : QStringList{c.err});
    }
}

TEST_F(ReachTest, SeveralInputFilesAreReadInTurnWithRepeatsDropped) {
    cli.writeSites(catalogOn(QStringLiteral("127.0.0.1"), server.port()));
    const QString first = writeFile("first.txt", "osterby\nravelin\nnot valid!\n");
    const QString second = writeFile("second.txt", "Ravelin\n\ndune\nbad one\n");
    const CliRun run = scan({"corin", "--input", first, "--input", second, "--quiet"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(scannedHandles(run), (QStringList{"@corin", "@osterby", "@ravelin", "@dune"}));
    EXPECT_EQ(linesOf(run.err),
              (QStringList{"tarnwick: " + first +
                               ": skipped 1 entry that is not a valid handle: line 3 'not valid!'",
                           "tarnwick: " + second +
                               ": skipped 1 entry that is not a valid handle: line 4 'bad one'"}));
}

TEST_F(ReachTest, ManyOrLongInvalidEntriesAreNamedShortAndCounted) {
    cli.writeSites(catalogOn(QStringLiteral("127.0.0.1"), server.port()));
    QByteArray text = QByteArray("x!").repeated(2'500'000) + "\nravelin\n";
    text += QByteArray("bad!\n").repeated(200'000);
    const QString path = writeFile("hostile.txt", text);
    const CliRun run = scan({"--input", path, "--json", "--quiet"});
    EXPECT_EQ(run.exitCode, 0) << run.err.left(300).toStdString();
    QString expected =
        QStringLiteral("skipped 200,001 entries that are not valid handles: line 1 '") +
        QString("x!").repeated(20) + QChar(0x2026) + "'";
    for (int line = 3; line <= 11; ++line) {
        expected += QStringLiteral(", line %1 'bad!'").arg(line);
    }
    expected += QStringLiteral(", and 199,991 more");
    EXPECT_EQ(linesOf(run.err), QStringList{"tarnwick: " + expected});
    std::optional<nlohmann::json> warning;
    for (const QString& line : linesOf(run.out)) {
        const auto record = nlohmann::json::parse(line.toStdString());
        if (record["type"] == "warning") {
            warning = record;
        }
    }
    ASSERT_TRUE(warning.has_value());
    EXPECT_EQ(QString::fromStdString((*warning)["message"]), expected);
    EXPECT_EQ((*warning)["skipped"].size(), 10u);
    EXPECT_EQ((*warning)["skipped"][0]["line"], 1);
    EXPECT_EQ((*warning)["skipped"][9]["line"], 11);
    EXPECT_EQ((*warning)["more"], 199'991);
    EXPECT_LT(run.out.size() + run.err.size(), 4000);
}

TEST_F(ReachTest, InputFilesThatCannotServeAreUsageErrors) {
    cli.writeSites(catalogOn(QStringLiteral("127.0.0.1"), server.port()));
    const QString missing = QDir(cli.home()).filePath("missing.txt");
    const QString none = writeFile("none.txt", "# only a comment\n\nnot valid!\n");
    const QString binary = writeFile("binary.bin", QByteArray("ravelin\0\x01\x02", 10));
    const QString latin1 = writeFile("latin1.txt", "caf\xE9\n");
    const QString large = writeFile("large.txt", QByteArray(10 * 1024 * 1024 + 1, 'a'));
    struct Case {
        QString path;
        QString message;
    };
    const Case cases[] = {
        {missing, "tarnwick: could not read " + missing + ": No such file or directory"},
        {none, "tarnwick: " + none + " holds no valid handle"},
        {binary, "tarnwick: " + binary + " is not a UTF-8 text file"},
        {latin1, "tarnwick: " + latin1 + " is not a UTF-8 text file"},
        {large, "tarnwick: " + large + " is larger than 10 MB; split it into smaller files"},
    };
    for (const Case& c : cases) {
        const CliRun run = scan({"ravelin", "--input", c.path});
        EXPECT_EQ(run.exitCode, 2) << c.path.toStdString();
        EXPECT_TRUE(linesOf(run.err).contains(c.message)) << run.err.toStdString();
    }
    EXPECT_EQ(server.requestCount(), 0);
}

}  // namespace
}  // namespace tarnwick
