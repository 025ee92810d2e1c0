// The probe against the scripted server: requests, retries, redirects, failures and hostile
// answers. Every case must end as exactly one result.
#include "probe.h"
#include "engine_fixture.h"
#include "http_client.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <chrono>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

std::shared_ptr<HttpClient> makeClient(std::chrono::milliseconds timeout = 5000ms) {
    return std::shared_ptr<HttpClient>(new HttpClient({timeout, timeout, probeUserAgent()}),
                                       [](HttpClient* c) {
                                           c->close();
                                           c->deleteLater();
                                       });
}

struct Checked {
    int calls = 0;
    std::optional<ScanResult> result;
};

// Runs one check and waits for it; also makes sure no second answer follows.
Checked check(const std::shared_ptr<HttpClient>& client, const SitePtr& site,
              const QString& handle = "alice", std::chrono::microseconds timeout = 5s) {
    auto out = std::make_shared<Checked>();
    tarnwick::check(client, site, handle, timeout, [out](std::optional<ScanResult> r) {
        ++out->calls;
        out->result = std::move(r);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return out->calls > 0; }, 15000));
    QTest::qWait(20);
    EXPECT_EQ(out->calls, 1);
    return *out;
}

// Ordinary answers get a generous limit so that a loaded machine does not turn them into
// timeouts; the cases about limits use one second.
Checked check(const SitePtr& site, const QString& handle = "alice") {
    return check(makeClient(5000ms), site, handle, 5s);
}

Checked checkWithin1s(const SitePtr& site) {
    return check(makeClient(1000ms), site, "alice", 1s);
}

SiteEntry at(const HttpServer& server, const QString& path,
             ErrorType type = ErrorType::statusCode) {
    SiteEntry s;
    s.url = server.url(path);
    s.errorType = type;
    return s;
}

class ProbeNet : public ::testing::Test {
protected:
    HttpServer server;
};

TEST_F(ProbeNet, HeadAnsweredWith405IsRetriedOnceWithGet) {
    for (int status : {400, 405, 501}) {
        server.clearRecords();
        server.on("/u/alice", [status](const Received& r) {
            Reply reply;
            reply.status = r.method == "HEAD" ? status : 404;
            return reply;
        });
        const auto got = check(at(server, "/u/{}").make());
        ASSERT_TRUE(got.result);
        EXPECT_EQ(got.result->verdict, Verdict::notFound) << status;
        EXPECT_EQ(got.result->rule, DetectionRule::missingStatus);
        EXPECT_EQ(got.result->code, 404);
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests[0].method, "HEAD");
        EXPECT_EQ(requests[1].method, "GET");
    }
    // No retry for any other status, and no retry of a GET.
    server.clearRecords();
    server.on("/u/alice", Reply{.status = 404});
    EXPECT_EQ(check(at(server, "/u/{}").make()).result->code, 404);
    EXPECT_EQ(server.requestCount(), 1);

    server.clearRecords();
    server.on("/u/alice", Reply{.status = 405});
    auto get = at(server, "/u/{}", ErrorType::message);
    const auto got = check(get.make());
    EXPECT_EQ(got.result->code, 405);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(ProbeNet, HeadMessageSiteRetriesAndOtherwiseSeesNoBody) {
    auto site = at(server, "/m/{}", ErrorType::message);
    site.method = "HEAD";
    site.errorMessages = {"no such user"};
    server.on("/m/alice", [](const Received& r) {
        Reply reply;
        reply.status = r.method == "HEAD" ? 501 : 200;
        reply.body = "no such user";
        return reply;
    });
    auto got = check(site.make());
    EXPECT_EQ(got.result->verdict, Verdict::notFound);
    EXPECT_EQ(got.result->rule, DetectionRule::missingMessage);
    EXPECT_EQ(server.requestCount(), 2);

    server.clearRecords();
    server.on("/m/alice", Reply{.status = 200, .body = "no such user"});
    got = check(site.make());
    EXPECT_EQ(got.result->verdict, Verdict::found);  // the HEAD answer has no body to match
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(ProbeNet, SendsBrowserHeadersInOrderAndSiteHeadersExceptHost) {
    auto site = at(server, "/h/{}", ErrorType::message);
    site.headers = std::vector<std::pair<QString, QString>>{
        {"HOST", "evil.example"}, {"User-Agent", "bot/1"}, {"X-Extra", "yes"}};
    ASSERT_TRUE(check(site.make()).result);
    const auto r = server.requests().value(0);
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/h/alice");
    EXPECT_EQ(r.headerCount("host"), 1);
    EXPECT_EQ(r.header("host"), QStringLiteral("127.0.0.1:%1").arg(server.port()).toUtf8());
    EXPECT_EQ(r.headerCount("user-agent"), 1);
    EXPECT_EQ(r.header("user-agent"), "bot/1");
    QList<QByteArray> names;
    for (const auto& h : r.headers) {
        names << h.first.toLower();
    }
    const auto pos = [&](const char* n) { return names.indexOf(QByteArray(n)); };
    EXPECT_LT(pos("user-agent"), pos("accept"));
    EXPECT_LT(pos("accept"), pos("accept-language"));
    EXPECT_LT(pos("accept-language"), pos("cache-control"));
    EXPECT_LT(pos("cache-control"), pos("x-extra"));
    EXPECT_EQ(r.header("cache-control"), "no-cache");

    // The default user agent when the site does not replace it.
    server.clearRecords();
    ASSERT_TRUE(check(at(server, "/h/{}").make()).result);
    EXPECT_EQ(server.requests().value(0).header("user-agent"), probeUserAgent());
}

TEST_F(ProbeNet, ProbeAddressIsRequestedWhenThereIsOne) {
    auto site = at(server, "/profile/{}");
    site.probe = server.url("/api/{}");
    server.on("/api/alice", Reply{.status = 200});
    const auto got = check(site.make());
    EXPECT_EQ(got.result->verdict, Verdict::found);
    EXPECT_EQ(server.requestCount("/api/alice"), 1);
    EXPECT_EQ(server.requestCount("/profile/alice"), 0);
}

TEST_F(ProbeNet, RejectedHandleIsSkippedWithoutARequest) {
    auto site = at(server, "/u/{}");
    site.regexCheck = "^[a-z]+$";
    const auto got = check(site.make(), "Bad.Name");
    ASSERT_TRUE(got.result);
    EXPECT_EQ(got.result->verdict, Verdict::skipped);
    EXPECT_EQ(got.result->rule, DetectionRule::invalidUsername);
    EXPECT_FALSE(got.result->code);
    EXPECT_FALSE(got.result->detail);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ProbeNet, HandleThatMakesNoAddressOrOverrunsThePatternFailsWithoutARequest) {
    struct Case {
        const char* what;
        SiteEntry site;
        const char* handle;
        const char* detail;
    };
    SiteEntry badTemplate;
    badTemplate.url = "http://[::1/{}";
    SiteEntry badHost;
    badHost.url = "https://{}.example.com/";
    auto hang = at(server, "/u/{}");
    hang.regexCheck = "(a+)+$";
    const std::vector<Case> cases = {
        {"template", badTemplate, "alice", "not a valid address"},
        {"host from the handle", badHost, "ends-", "not a valid address"},
        {"catastrophic pattern", hang, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa-", "pattern"},
    };
    for (const Case& c : cases) {
        const auto got = check(makeClient(), c.site.make(), c.handle);
        ASSERT_TRUE(got.result) << c.what;
        EXPECT_EQ(got.result->verdict, Verdict::failed) << c.what;
        EXPECT_EQ(got.result->rule, DetectionRule::networkProblem) << c.what;
        EXPECT_FALSE(got.result->code) << c.what;
        ASSERT_TRUE(got.result->detail) << c.what;
        EXPECT_TRUE(got.result->detail->contains(c.detail))
            << c.what << ": " << *got.result->detail;
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ProbeNet, RedirectsAreFollowedUpToSix) {
    for (int i = 1; i <= 7; ++i) {
        server.on(QStringLiteral("/r%1").arg(i),
                  Reply{.status = 302,
                        .headers = {{"Location", QStringLiteral("/r%1").arg(i + 1).toUtf8()}}});
    }
    server.on("/r7", Reply{.status = 200});
    auto six = check(at(server, "/r{}").make(), "1");  // r1 -> ... -> r7: six redirects
    EXPECT_EQ(six.result->verdict, Verdict::found);
    EXPECT_EQ(six.result->code, 200);

    server.on("/r0", Reply{.status = 302, .headers = {{"Location", "/r1"}}});
    auto seven = check(at(server, "/r{}").make(), "0");
    EXPECT_EQ(seven.result->verdict, Verdict::failed);
    EXPECT_EQ(seven.result->rule, DetectionRule::networkProblem);
    EXPECT_FALSE(seven.result->code);
    // The client's own words, without a prefix.
    EXPECT_TRUE(seven.result->detail->contains("redirect", Qt::CaseInsensitive))
        << *seven.result->detail;

    server.on("/loop", Reply{.status = 301, .headers = {{"Location", "/loop"}}});
    const auto loop = check(at(server, "/loop").make());
    EXPECT_EQ(loop.result->verdict, Verdict::failed);
    EXPECT_EQ(server.requestCount("/loop"), 7);
}

TEST_F(ProbeNet, ResponseUrlSitesSeeTheFirstAnswer) {
    auto site = at(server, "/u/{}", ErrorType::responseUrl);
    site.errorUrl = server.url("/login");
    server.on("/u/alice", Reply{.status = 302, .headers = {{"Location", "/login?next=alice"}}});
    server.on("/u/bob", Reply{.status = 302, .headers = {{"Location", "/bob/home"}}});
    const auto alice = check(site.make(), "alice");
    EXPECT_EQ(alice.result->rule, DetectionRule::missingRedirect);
    EXPECT_EQ(alice.result->code, 302);
    EXPECT_EQ(check(site.make(), "bob").result->rule, DetectionRule::claimedRedirect);
    EXPECT_EQ(server.requestCount("/login"), 0);
    EXPECT_EQ(server.requestCount("/bob/home"), 0);
}

TEST_F(ProbeNet, SecondLocationHeaderInTheFinalAnswerIsAProtocolFailure) {
    server.on("/two", Reply{.status = 302, .headers = {{"Location", "/a"}, {"location", "/b"}}});
    auto site = at(server, "/two", ErrorType::responseUrl);
    const auto got = check(site.make());
    EXPECT_EQ(got.result->verdict, Verdict::failed);
    EXPECT_EQ(got.result->rule, DetectionRule::networkProblem);
    EXPECT_FALSE(got.result->detail->startsWith("Network: "));
    EXPECT_FALSE(got.result->detail->isEmpty());

    // Once is fine, also on an answer that is not a redirect.
    server.on("/one", Reply{.status = 200, .headers = {{"Location", "/a"}}});
    EXPECT_EQ(check(at(server, "/one", ErrorType::responseUrl).make()).result->verdict,
              Verdict::found);
}

TEST_F(ProbeNet, BodiesAreDecodedAndSearched) {
    const QByteArray page = QByteArray(70000, ' ') + "Sorry, Nobody Here" + QByteArray(1000, ' ');
    auto site = at(server, "/{}", ErrorType::message);
    site.errorMessages = {"sorry, nobody here"};
    struct Case {
        const char* name;
        Reply reply;
    };
    const std::vector<Case> cases = {
        {"plain", Reply{.body = page}},
        {"chunked in small pieces",
         Reply{.body = page, .framing = Reply::Framing::chunked, .chunkSize = 7}},
        {"gzip", Reply{.headers = {{"Content-Encoding", "gzip"}}, .body = gzipEncode(page)}},
        {"read to close", Reply{.body = page, .framing = Reply::Framing::close}},
    };
    // Matched as written, the lower-case text is not on the page, and the text as written is.
    auto exact = site;
    exact.matchCase = true;
    auto asWritten = exact;
    asWritten.errorMessages = {"Sorry, Nobody Here"};
    for (const auto& c : cases) {
        server.on("/alice", c.reply);
        const auto got = check(site.make());
        EXPECT_EQ(got.result->rule, DetectionRule::missingMessage) << c.name;
        EXPECT_EQ(got.result->code, 200) << c.name;
        EXPECT_EQ(check(exact.make()).result->rule, DetectionRule::claimedStatus) << c.name;
        EXPECT_EQ(check(asWritten.make()).result->rule, DetectionRule::missingMessage) << c.name;
    }
}

TEST_F(ProbeNet, Latin1PageIsDecodedAsUtf8WithReplacement) {
    server.on("/alice", Reply{.headers = {{"Content-Type", "text/html; charset=iso-8859-1"}},
                              .body = "Gr\xfc\xdf"
                                      "e: nobody"});
    auto site = at(server, "/{}", ErrorType::message);
    site.errorMessages = {QString::fromUtf8("Gr\uFFFD\uFFFDe: nobody")};
    EXPECT_EQ(check(site.make()).result->rule, DetectionRule::missingMessage);
}

TEST_F(ProbeNet, BodyIsCappedAfterTheLimitPlusOneChunk) {
    auto site = at(server, "/{}", ErrorType::message);
    site.errorMessages = {"late marker"};
    // The message sits after the cap: it is never seen, although the page is served whole.
    const QByteArray late = QByteArray(600 * 1024, 'x') + "late marker";
    server.on("/alice", Reply{.body = late});
    EXPECT_EQ(check(site.make()).result->verdict, Verdict::found);
    // Within the first 512 KiB it is seen.
    server.on("/alice", Reply{.body = QByteArray(500 * 1024, 'x') + "late marker" +
                                      QByteArray(300 * 1024, 'y')});
    EXPECT_EQ(check(site.make()).result->verdict, Verdict::notFound);
}

TEST_F(ProbeNet, NoContentAndHeadAnswersAreNotRead) {
    server.on("/alice", Reply{.status = 204});
    auto got = check(at(server, "/{}", ErrorType::message).make());
    EXPECT_EQ(got.result->verdict, Verdict::found);
    EXPECT_EQ(got.result->code, 204);
}

TEST_F(ProbeNet, KeptAliveConnectionIsReusedByTheNextCheck) {
    auto client = makeClient();
    const auto site = at(server, "/u/{}", ErrorType::message).make();
    check(client, site, "a");
    check(client, site, "b");
    check(client, site, "c");
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(server.connectionCount(), 1);
}

struct FailureCase {
    const char* name;
    Reply reply;
    DetectionRule rule;
    const char* detailPrefix;  // nullptr: any text without the two prefixes
};

TEST_F(ProbeNet, HostileAndBrokenServersEndAsOneFailedResult) {
    const std::vector<FailureCase> cases = {
        {"never answers", Reply{.stall = Reply::Stall::silent}, DetectionRule::timeout,
         "No answer within 1 s"},
        {"header section never ends", Reply{.chunkDelayMs = 50, .stall = Reply::Stall::head},
         DetectionRule::timeout, "No answer within 1 s"},
        {"body never ends", Reply{.body = "partial", .stall = Reply::Stall::body},
         DetectionRule::timeout, "No answer within 1 s"},
        {"slowloris body", Reply{.body = QByteArray(100, 'x'), .chunkSize = 1, .chunkDelayMs = 300},
         DetectionRule::timeout, "No answer within 1 s"},
        {"head arrives too late", Reply{.headDelayMs = 1500}, DetectionRule::timeout,
         "No answer within 1 s"},
        {"malformed status line", Reply{.raw = "HTTP/1.1 twohundred OK\r\n\r\n"},
         DetectionRule::networkProblem, nullptr},
        {"garbage instead of HTTP", Reply{.raw = "hello there\r\n\r\n"},
         DetectionRule::networkProblem, nullptr},
        {"closed before any answer", Reply{.raw = " "}, DetectionRule::networkProblem, nullptr},
        {"reset mid-body", Reply{.body = QByteArray(200000, 'x'), .resetAfter = 5000},
         DetectionRule::networkProblem, ""},
        {"closed mid-body",
         Reply{.headers = {{"Content-Length", "100000"}},
               .body = QByteArray(5000, 'x'),
               .close = true},
         DetectionRule::networkProblem, nullptr},
        {"broken gzip",
         Reply{.headers = {{"Content-Encoding", "gzip"}},
               .body = QByteArray("\x1f\x8b\x08\x00garbage-garbage", 19)},
         DetectionRule::networkProblem, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("/alice", c.reply);
        const auto started = std::chrono::steady_clock::now();
        const auto got = checkWithin1s(at(server, "/{}", ErrorType::message).make());
        const auto took = std::chrono::steady_clock::now() - started;
        ASSERT_TRUE(got.result);
        EXPECT_EQ(got.result->verdict, Verdict::failed);
        EXPECT_EQ(got.result->rule, c.rule);
        EXPECT_FALSE(got.result->code);
        ASSERT_TRUE(got.result->detail);
        const QString detail = *got.result->detail;
        if (c.detailPrefix == nullptr) {
            EXPECT_FALSE(detail.isEmpty());
            EXPECT_FALSE(detail.startsWith("Network: ") || detail.startsWith("TLS: ")) << detail;
        } else if (*c.detailPrefix) {
            EXPECT_EQ(detail, c.detailPrefix);
        } else {
            EXPECT_GT(detail.size(), 0);
        }
        EXPECT_LT(took, 4s);
        EXPECT_GE(got.result->elapsed, c.rule == DetectionRule::timeout ? 1s : 0s);
        server.dropConnections();
    }
}

TEST_F(ProbeNet, ResetAndRefusedConnectionsAreNetworkFailures) {
    server.on("/alice", Reply{.body = QByteArray(200000, 'x'), .resetAfter = 5000});
    const auto reset = check(at(server, "/{}", ErrorType::message).make());
    EXPECT_TRUE(reset.result->detail->startsWith("Network: ")) << *reset.result->detail;

    quint16 closedPort = 0;
    {
        HttpServer gone;
        closedPort = gone.port();
    }
    SiteEntry refused;
    refused.url = QStringLiteral("http://127.0.0.1:%1/{}").arg(closedPort);
    const auto got = check(refused.make());
    EXPECT_EQ(got.result->rule, DetectionRule::networkProblem);
    EXPECT_TRUE(got.result->detail->startsWith("Network: ")) << *got.result->detail;
    // curl's own account of this failure names the port; its generic text for the code does not.
    EXPECT_TRUE(got.result->detail->contains(QString::number(closedPort))) << *got.result->detail;
}

TEST_F(ProbeNet, TlsFailuresAndStalls) {
    // A peer that answers the handshake with plain text fails it at once.
    QTcpServer plain;
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost));
    QObject::connect(&plain, &QTcpServer::newConnection, [&] {
        auto* socket = plain.nextPendingConnection();
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
        socket->disconnectFromHost();
    });
    SiteEntry site;
    site.url = QStringLiteral("https://127.0.0.1:%1/{}").arg(plain.serverPort());
    const auto refused = check(site.make());
    EXPECT_EQ(refused.result->verdict, Verdict::failed);
    EXPECT_EQ(refused.result->rule, DetectionRule::networkProblem);
    EXPECT_TRUE(refused.result->detail->startsWith("TLS: ")) << *refused.result->detail;
    EXPECT_NE(*refused.result->detail, "TLS: SSL connect error");  // the generic text

    // A peer that never answers the handshake: the connection wait runs out.
    site.url = QStringLiteral("https://127.0.0.1:%1/{}").arg(server.port());
    const auto stalled = checkWithin1s(site.make());
    EXPECT_EQ(stalled.result->rule, DetectionRule::timeout);
    EXPECT_EQ(stalled.result->detail, "No answer within 1 s");
}

TEST_F(ProbeNet, EndlessAndBombBodiesAreCappedAndClassified) {
    auto site = at(server, "/{}", ErrorType::message);
    site.errorMessages = {"never there"};
    struct Case {
        const char* name;
        Reply reply;
    };
    static const QByteArray bomb = gzipZeros(qint64(4) << 30);  // decodes to 4 GiB
    const std::vector<Case> cases = {
        {"endless chunked stream",
         Reply{.body = QByteArray(16384, 'z'), .stall = Reply::Stall::stream}},
        {"gzip bomb", Reply{.headers = {{"Content-Encoding", "gzip"}}, .body = bomb}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("/alice", c.reply);
        const auto got = check(at(server, "/{}", ErrorType::message).make());
        EXPECT_EQ(got.result->verdict, Verdict::found);
        EXPECT_EQ(got.result->code, 200);
        EXPECT_LT(got.result->elapsed, 3s);  // well before the 5 s limit
        server.dropConnections();
    }
}

TEST_F(ProbeNet, HugeHeaderSectionEndsAsOneResult) {
    Reply reply;
    for (int i = 0; i < 100; ++i) {
        reply.headers.append({"X-Big-" + QByteArray::number(i), QByteArray(8192, 'h')});
    }
    server.on("/alice", reply);
    const auto got = check(at(server, "/{}", ErrorType::message).make());
    ASSERT_TRUE(got.result);
    // libcurl may take it or refuse it as too large; either way it is one result.
    EXPECT_TRUE(got.result->verdict == Verdict::found ||
                got.result->rule == DetectionRule::networkProblem)
        << got.result->verdict;
}

TEST_F(ProbeNet, HostileAnswersEachEndInOneSoundResult) {
    struct Case {
        const char* what;
        const char* type;
        Reply reply;
        Verdict verdict;
    };
    const std::vector<Case> cases = {
        {"body of NUL and bytes that are not UTF-8", "message",
         Reply{.body = QByteArray("\0\xff\xfe<h1>x\xc3", 9)}, Verdict::found},
        {"control characters in the location", "response_url",
         Reply{.raw =
                   "HTTP/1.1 302 Found\r\nLocation: /x\x01\x1b[2Jy\r\nContent-Length: 0\r\n\r\n"},
         Verdict::found},
        {"location to a script address", "response_url",
         Reply{.status = 302, .headers = {{"Location", "javascript:alert(1)"}}}, Verdict::found},
        {"redirect to a local file", "status_code",
         Reply{.status = 302, .headers = {{"Location", "file:///etc/passwd"}}}, Verdict::failed},
        {"redirect to a script address", "status_code",
         Reply{.status = 301, .headers = {{"Location", "javascript:alert(1)"}}}, Verdict::failed},
        {"status beyond three digits", "status_code",
         Reply{.raw = "HTTP/1.1 99999 Huge\r\nContent-Length: 0\r\n\r\n"}, Verdict::failed},
        {"header line of 200 KB", "status_code",
         Reply{.headers = {{"X-Big", QByteArray(200000, 'a')}}}, Verdict::failed},
        {"ten thousand headers", "status_code",
         Reply{.raw = "HTTP/1.1 200 OK\r\n" + QByteArray("X: y\r\n").repeated(10000) +
                      "Content-Length: 0\r\n\r\n"},
         Verdict::found},
        {"answer that is not HTTP", "status_code", Reply{.raw = "\x16\x03\x01garbage\r\n\r\n"},
         Verdict::failed},
    };
    for (const Case& c : cases) {
        server.on("/h/alice", c.reply);
        const auto got =
            check(at(server, "/h/{}", *errorTypeFromName(QString::fromLatin1(c.type))).make());
        ASSERT_TRUE(got.result) << c.what;
        EXPECT_EQ(got.result->verdict, c.verdict)
            << c.what << ": " << got.result->detail.value_or("").toStdString();
        if (c.verdict == Verdict::failed) {
            EXPECT_TRUE(got.result->detail && !got.result->detail->isEmpty()) << c.what;
        }
    }
}

}  // namespace
}  // namespace tarnwick::test
