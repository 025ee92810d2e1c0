// Proxies: the address checks, the masked password, the environment, scans that go through an
// HTTP or SOCKS5 proxy, and the one check before a scan that tells a proxy fault from a site's.
#include "proxy.h"
#include "engine_fixture.h"
#include "proxy_check.h"
#include "scanner.h"
#include "support/test_proxy.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <chrono>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// Sets environment variables for one test and restores them afterwards.
class EnvGuard {
public:
    void set(const char* name, const QByteArray& value) {
        if (!_saved.contains(name)) {
            _saved.insert(name, qEnvironmentVariableIsSet(name)
                                    ? std::optional<QByteArray>(qgetenv(name))
                                    : std::nullopt);
        }
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    ~EnvGuard() {
        for (auto it = _saved.begin(); it != _saved.end(); ++it) {
            if (it.value()) {
                qputenv(it.key().constData(), *it.value());
            } else {
                qunsetenv(it.key().constData());
            }
        }
    }

private:
    QMap<QByteArray, std::optional<QByteArray>> _saved;
};

TEST(ProxyAddress, ChecksEachPart) {
    struct Case {
        QString address;
        std::optional<ProxyAddressProblem> problem;
    };
    const Case cases[] = {
        {"socks5h://127.0.0.1:9050", std::nullopt},
        {"HTTP://proxy.example:3128", std::nullopt},
        {"https://ana:p%40ss@proxy.example:443/", std::nullopt},
        {"socks4a://[::1]:1080", std::nullopt},
        {"  socks5://ana@10.0.0.1:1080  ", std::nullopt},
        {"", ProxyAddressProblem::empty},
        {"   ", ProxyAddressProblem::empty},
        {"127.0.0.1:9050", ProxyAddressProblem::noScheme},
        {"ftp://proxy.example:21", ProxyAddressProblem::unknownScheme},
        {"socks6://proxy.example:1080", ProxyAddressProblem::unknownScheme},
        {"http://:3128", ProxyAddressProblem::noHost},
        {"http://ana:pw@:3128", ProxyAddressProblem::noHost},
        {"http://proxy.example", ProxyAddressProblem::badPort},
        {"http://proxy.example:", ProxyAddressProblem::badPort},
        {"http://proxy.example:0", ProxyAddressProblem::badPort},
        {"http://proxy.example:65536", ProxyAddressProblem::badPort},
        {"http://proxy.example:80a", ProxyAddressProblem::badPort},
        {"http://proxy.example:3128/path", ProxyAddressProblem::hasPath},
        {"http://proxy.example:3128?x=1", ProxyAddressProblem::hasPath},
        // libcurl would end the credentials at the first of these and look up the rest.
        {"http://ana:p@ss@proxy.example:3128", ProxyAddressProblem::unencodedCredentials},
        {"http://ana:p ss@proxy.example:3128", ProxyAddressProblem::unencodedCredentials},
        {"http://ana:p\tss@proxy.example:3128", ProxyAddressProblem::unencodedCredentials},
        {"socks5h://u:SEK/RIT@127.0.0.1:1080", ProxyAddressProblem::unencodedCredentials},
        {"socks5h://u:SEK?RIT@127.0.0.1:1080", ProxyAddressProblem::unencodedCredentials},
        {"socks5h://u:SEK#RIT@127.0.0.1:1080", ProxyAddressProblem::unencodedCredentials},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkProxyAddress(c.address).problem, c.problem) << c.address.toStdString();
    }
    const ProxyAddressCheck parsed = checkProxyAddress("https://ana:p%40ss@proxy.example:443/");
    EXPECT_EQ(parsed.scheme, "https");
    EXPECT_EQ(parsed.host, "proxy.example");
    EXPECT_EQ(parsed.port, 443);
    EXPECT_EQ(parsed.user, "ana");
    EXPECT_EQ(parsed.password, "p@ss");
}

TEST(ProxyAddress, PasswordIsMaskedKeptOutOrPutIn) {
    struct Case {
        QString address;
        QString masked;
        QString bare;
    };
    const Case cases[] = {
        {"socks5h://ana:s3cret@127.0.0.1:9050", "socks5h://ana:***@127.0.0.1:9050",
         "socks5h://ana@127.0.0.1:9050"},
        // The last "@" ends the credentials: a password may carry one unencoded.
        {"http://ana:a@b@proxy:3128", "http://ana:***@proxy:3128", "http://ana@proxy:3128"},
        {"http://ana@proxy:3128", "http://ana@proxy:3128", "http://ana@proxy:3128"},
        {"http://proxy:3128", "http://proxy:3128", "http://proxy:3128"},
        // Every form libcurl takes, whatever the password holds.
        {"u:SECRET@127.0.0.1:1080", "u:***@127.0.0.1:1080", "u@127.0.0.1:1080"},
        {"socks5h://u:SEK/RIT@127.0.0.1:1080", "socks5h://u:***@127.0.0.1:1080",
         "socks5h://u@127.0.0.1:1080"},
        {"socks5h://u:SEK?RIT@127.0.0.1:1080", "socks5h://u:***@127.0.0.1:1080",
         "socks5h://u@127.0.0.1:1080"},
        {"socks5h://u:SEK#RIT@127.0.0.1:1080", "socks5h://u:***@127.0.0.1:1080",
         "socks5h://u@127.0.0.1:1080"},
        {"u:SEK/RIT?#@x@127.0.0.1:1080/", "u:***@127.0.0.1:1080/", "u@127.0.0.1:1080/"},
        {"u:a://SECRET@h:1", "u:***@h:1", "u@h:1"},
        {"  HTTP://u:SE CRET@h:1  ", "HTTP://u:***@h:1", "HTTP://u@h:1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(maskedProxyAddress(c.address), c.masked) << c.address.toStdString();
        EXPECT_EQ(proxyAddressWithoutPassword(c.address), c.bare) << c.address.toStdString();
        for (const char* secret : {"SECRET", "SEK", "RIT", "s3cret"}) {
            EXPECT_FALSE(maskedProxyAddress(c.address).contains(secret));
        }
    }
    const QString withPassword = proxyAddressWithPassword("socks5://ana@h:1", "p@ss:w/rd");
    EXPECT_EQ(withPassword, "socks5://ana:p%40ss%3Aw%2Frd@h:1");
    EXPECT_EQ(checkProxyAddress(withPassword).password, "p@ss:w/rd");
    // Without a user there is nothing to attach a password to.
    EXPECT_EQ(proxyAddressWithPassword("socks5://h:1", "pw"), "socks5://h:1");
}

TEST(ProxyEnvironment, PicksTheVariableCurlWouldRead) {
    EnvGuard env;
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                             "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
        env.set(name, QByteArray());
    }
    const QUrl http("http://site.example/a");
    const QUrl https("https://site.example/a");
    const ProxySetting system = ProxySetting::system();
    EXPECT_EQ(effectiveProxy(system, http), "");

    env.set("HTTP_PROXY", "http://upper:1");  // curl ignores the upper-case form for http
    EXPECT_EQ(effectiveProxy(system, http), "");
    env.set("ALL_PROXY", "socks5://all:2");
    EXPECT_EQ(effectiveProxy(system, http), "socks5://all:2");
    env.set("http_proxy", "http://ana:pw@lower:3");
    EXPECT_EQ(effectiveProxy(system, http), "http://ana:***@lower:3");
    env.set("all_proxy", "u:SECRET@bare:5");  // no scheme: curl takes it as http
    env.set("http_proxy", QByteArray());
    EXPECT_EQ(effectiveProxy(system, http), "u:***@bare:5");
    env.set("http_proxy", "http://ana:pw@lower:3");
    env.set("HTTPS_PROXY", "http://secure:4");
    EXPECT_EQ(effectiveProxy(system, https), "http://secure:4");
    env.set("no_proxy", "other.example,.site.example");
    EXPECT_EQ(effectiveProxy(system, http), "");
    EXPECT_EQ(effectiveProxy(system, QUrl("http://www.site.example/")), "");
    EXPECT_EQ(effectiveProxy(system, QUrl("http://notsite.example/")), "http://ana:***@lower:3");

    EXPECT_EQ(effectiveProxy(ProxySetting::direct(), http), "");
    EXPECT_EQ(effectiveProxy(ProxySetting::manual("socks5h://u:p@m:9"), http),
              "socks5h://u:***@m:9");
}

class ProxyScanTest : public ::testing::Test {
protected:
    SitePtr site(const QString& id, const QString& path) {
        SiteEntry entry;
        entry.id = id;
        entry.url =
            QStringLiteral("http://%1:%2%3/{}").arg(kProxyOnlyHost).arg(server.port()).arg(path);
        return entry.make();
    }

    std::vector<ScanResult> scan(const ProxySetting& proxy, const SiteList& sites,
                                 int concurrency = 4) {
        std::vector<ScanResult> results;
        bool done = false;
        auto stream = Scanner(concurrency, 5s, proxy).scan("alice", sites);
        stream->listen([&](ScanResult r) { results.push_back(std::move(r)); },
                       [&] { done = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
        return results;
    }

    HttpServer server;
};

TEST_F(ProxyScanTest, SitesOnlyTheProxyKnowsAreReachedThroughEachKind) {
    server.on("/found/alice", Reply{.status = 200});
    struct Case {
        TestProxy::Kind kind;
        QString scheme;
        QString user;
        QString password;
    };
    const Case cases[] = {
        {TestProxy::Kind::http, "http", "", ""},
        {TestProxy::Kind::http, "http", "ana", "s3cret"},
        {TestProxy::Kind::socks5, "socks5h", "", ""},
        {TestProxy::Kind::socks5, "socks5h", "ana", "p@ss word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme.toStdString() + " " + c.user.toStdString());
        TestProxy proxy(c.kind, c.user, c.password);
        proxy.addHost(kProxyOnlyHost);
        const auto results = scan(ProxySetting::manual(proxy.address(c.scheme, c.user, c.password)),
                                  {site("found", "/found"), site("gone", "/gone")});
        ASSERT_EQ(results.size(), 2u);
        for (const ScanResult& r : results) {
            EXPECT_EQ(r.verdict, r.site->id() == "found" ? Verdict::found : Verdict::notFound)
                << r.site->id().toStdString() << " " << r.detail.value_or("").toStdString();
        }
        EXPECT_TRUE(proxy.targets().contains(
            QStringLiteral("%1:%2").arg(kProxyOnlyHost).arg(server.port())));
    }
}

TEST_F(ProxyScanTest, WithoutTheProxyOrWithLocalNamesTheSiteIsUnknown) {
    TestProxy proxy(TestProxy::Kind::socks5);
    proxy.addHost(kProxyOnlyHost);
    // socks5 (without h) looks the name up on this machine, which does not know it.
    for (const ProxySetting& setting :
         {ProxySetting::direct(), ProxySetting::manual(proxy.address("socks5"))}) {
        const auto results = scan(setting, {site("found", "/found")});
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].verdict, Verdict::failed);
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ProxyScanTest, DirectIgnoresTheEnvironmentAndSystemFollowsIt) {
    EnvGuard env;
    TestProxy proxy(TestProxy::Kind::http);
    proxy.addHost(kProxyOnlyHost);
    env.set("http_proxy", proxy.address("http").toUtf8());
    env.set("no_proxy", QByteArray());
    env.set("NO_PROXY", QByteArray());
    const SiteList sites{site("found", "/found")};
    server.on("/found/alice", Reply{.status = 200});
    EXPECT_EQ(scan(ProxySetting::system(), sites)[0].verdict, Verdict::found);
    EXPECT_EQ(proxy.targets().size(), 1);
    EXPECT_EQ(scan(ProxySetting::direct(), sites)[0].verdict, Verdict::failed);
    EXPECT_EQ(proxy.targets().size(), 1);
}

TEST_F(ProxyScanTest, AProxyThatDiesNamesItselfInTheRemainingFailures) {
    TestProxy proxy(TestProxy::Kind::socks5, "ana", "s3cret");
    proxy.addHost(kProxyOnlyHost);
    SiteList sites;
    for (int i = 0; i < 4; ++i) {
        sites.push_back(site(QStringLiteral("s%1").arg(i), QStringLiteral("/s%1").arg(i)));
    }
    const quint16 port = proxy.port();
    std::vector<ScanResult> results;
    bool done = false;
    auto stream = Scanner(1, 5s, ProxySetting::manual(proxy.address("socks5h", "ana", "s3cret")))
                      .scan("alice", sites);
    stream->listen(
        [&](ScanResult r) {
            results.push_back(std::move(r));
            if (results.size() == 1) {
                proxy.stop();
            }
        },
        [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].verdict, Verdict::notFound);
    for (std::size_t i = 1; i < results.size(); ++i) {
        EXPECT_EQ(results[i].verdict, Verdict::failed);
        const QString detail = results[i].detail.value_or(QString());
        EXPECT_TRUE(detail.startsWith("Network: ")) << detail.toStdString();
        EXPECT_TRUE(
            detail.endsWith(QStringLiteral("(proxy socks5h://ana:***@127.0.0.1:%1)").arg(port)))
            << detail.toStdString();
        EXPECT_FALSE(detail.contains("s3cret"));
    }
}

class ProxyCheckTest : public ::testing::Test {
protected:
    ProxyCheckOutcome check(const ProxySetting& setting, const QUrl& target,
                            std::chrono::milliseconds timeout = 5s) {
        std::optional<ProxyCheckOutcome> outcome;
        checkProxy(setting, target, timeout, [&](const ProxyCheckOutcome& o) { outcome = o; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
        return outcome.value_or(ProxyCheckOutcome{});
    }
    QUrl target() const {
        return QUrl(QStringLiteral("http://%1:%2/").arg(kProxyOnlyHost).arg(server.port()));
    }
    HttpServer server;
};

TEST_F(ProxyCheckTest, AWorkingProxyPassesWhateverTheSiteAnswers) {
    server.on("/", Reply{.status = 503});
    TestProxy http(TestProxy::Kind::http, "ana", "pw");
    TestProxy socks(TestProxy::Kind::socks5);
    http.addHost(kProxyOnlyHost);
    socks.addHost(kProxyOnlyHost);
    EXPECT_TRUE(check(ProxySetting::manual(http.address("http", "ana", "pw")), target()).ok());
    EXPECT_TRUE(check(ProxySetting::manual(socks.address("socks5h")), target()).ok());
    // The proxy answers that the site is unknown: a problem of the site, not of the proxy.
    const QUrl unknown(QStringLiteral("http://unknown.proxy-only.test:%1/").arg(server.port()));
    EXPECT_TRUE(check(ProxySetting::manual(socks.address("socks5h")), unknown).ok());
    EXPECT_TRUE(check(ProxySetting::manual(http.address("http", "ana", "pw")), unknown).ok());
    // No proxy in the way: nothing to check, nothing sent.
    const int before = server.requestCount();
    EXPECT_TRUE(check(ProxySetting::direct(), target()).ok());
    EXPECT_EQ(server.requestCount(), before);
}

TEST_F(ProxyCheckTest, FaultsAtTheProxyAreNamedWithTheirReason) {
    TestProxy http(TestProxy::Kind::http, "ana", "s3cret");
    TestProxy socks(TestProxy::Kind::socks5, "ana", "s3cret");
    ClosingServer dead;
    const quint16 refused = closedPort();
    struct Case {
        QString address;
        ProxyFault fault;
        QString message;
    };
    const Case cases[] = {
        {QStringLiteral("socks5h://127.0.0.1:%1").arg(refused), ProxyFault::unreachable,
         QStringLiteral("could not use the proxy socks5h://127.0.0.1:%1: it refused the "
                        "connection or cannot be reached")
             .arg(refused)},
        {QStringLiteral("http://ana:s3cret@127.0.0.1:%1").arg(dead.port()), ProxyFault::closed,
         QStringLiteral("could not use the proxy http://ana:***@127.0.0.1:%1: it closed the "
                        "connection without an answer")
             .arg(dead.port())},
        {QStringLiteral("socks5h://127.0.0.1:%1").arg(dead.port()), ProxyFault::closed, {}},
        {http.address("http", "ana", "wrong"), ProxyFault::credentialsRejected,
         QStringLiteral("could not use the proxy http://ana:***@127.0.0.1:%1: it rejected the "
                        "user name or password")
             .arg(http.port())},
        {http.address("http"), ProxyFault::credentialsNeeded,
         QStringLiteral("could not use the proxy http://127.0.0.1:%1: it asks for a user name "
                        "and password")
             .arg(http.port())},
        {socks.address("socks5h", "ana", "wrong"), ProxyFault::credentialsRejected, {}},
        {socks.address("socks5h"), ProxyFault::credentialsNeeded, {}},
        {QStringLiteral("socks5h://ana:s3cret@no-such-proxy.invalid:1080"), ProxyFault::unresolved,
         "could not use the proxy socks5h://ana:***@no-such-proxy.invalid:1080: its host name "
         "could not be resolved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const ProxyCheckOutcome outcome = check(ProxySetting::manual(c.address), target());
        EXPECT_EQ(int(outcome.fault), int(c.fault)) << outcome.message().toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(outcome.message(), c.message);
        }
        EXPECT_FALSE(outcome.message().contains("s3cret"));
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ProxyCheckTest, ASilentProxyRunsOutOfTime) {
    // Accepts and never says a word.
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost, 0);
    const ProxyCheckOutcome outcome = check(
        ProxySetting::manual(QStringLiteral("socks5h://127.0.0.1:%1").arg(silent.serverPort())),
        target(), 1s);
    EXPECT_EQ(int(outcome.fault), int(ProxyFault::timeout));
    EXPECT_TRUE(outcome.message().endsWith(": no answer within 1 s"))
        << outcome.message().toStdString();
}

}  // namespace
}  // namespace tarnwick::test
