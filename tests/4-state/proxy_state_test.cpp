// The queue and the update check through the proxy chosen in the settings: one connection
// through it before a run, the run refused when it fails, the password from the keeper.
#include "state_fixture.h"

#include "proxy_settings.h"
#include "update_host.h"
#include "updates.h"

#include "support/http_server.h"
#include "support/test_proxy.h"

#include <QFile>

#include <chrono>
#include <optional>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// Fixture for runs through a proxy: a local server plays every site, but the catalog names it by a
// host that a direct connection cannot resolve. A test picks the proxy in the settings, makes a
// state and starts a run or a site check.
class ProxyStateTest : public StateTest {
protected:
    // The base set-up comes first. The catalog is replaced here, before any test makes a state,
    // because the state is handed its catalog at construction.
    void SetUp() override {
        StateTest::SetUp();
        ASSERT_TRUE(server.listening());
        Reply found;
        found.status = 200;
        server.on(QStringLiteral("/alpha/ann"), found);
        // A host only the test proxies resolve: a result proves the proxy carried the request.
        catalog = smallCatalog(
            QStringLiteral("http://%1:%2/").arg(kProxyOnlyHost).arg(QUrl(server.url()).port()));
    }

    // Uses the real scanner. The proxy check has a time limit of its own, separate from the
    // scanner's, so both are set to 3 s, which keeps a failing check well inside the tests' waits.
    std::unique_ptr<AppState> makeProxyState() {
        auto state = std::make_unique<AppState>(catalog, *settings, nullptr, Scanner(12, 3s));
        state->queue().setProxyCheckTimeout(3s);
        return state;
    }

    // Works before or after the state is made, but must come before the run starts, since the
    // check uses the proxy chosen by then.
    void useManual(const QString& address) {
        storeProxyChoice(*settings, ProxyChoice::manual);
        storeProxyAddress(*settings, address);
    }

    HttpServer server;
};

TEST_F(ProxyStateTest, ARunGoesThroughTheChosenProxyWithThePasswordKeptApart) {
    TestProxy proxy(TestProxy::Kind::socks5, "ana", "s3cret");
    proxy.addHost(kProxyOnlyHost);
    auto state = makeProxyState();
    useManual(proxy.address("socks5h", "ana"));
    // The password is filed under the address without it, so this string must match the stored
    // address exactly. The setting then joins the two: ana@ in the settings becomes ana:s3cret@
    // for the connection.
    state->scanProxy().passwords().setPassword(proxy.address("socks5h", "ana"), "s3cret");
    EXPECT_EQ(state->scanProxy().setting().address, proxy.address("socks5h", "ana", "s3cret"));

    state->queue().addHandles(QStringLiteral("ann"));
    std::optional<ProxyCheckOutcome> refused;
    // The first callback, left empty here, reports the end of the run; the second is called only
    // when the proxy check refuses it.
    state->queue().scanQueue({}, [&](const ProxyCheckOutcome& outcome) { refused = outcome; });
    // The check comes first: nothing runs until it answered.
    EXPECT_TRUE(state->queue().checkingProxy());
    EXPECT_FALSE(state->queue().scanning());
    // The run has not begun while the check is pending, so wait for it to start before waiting for
    // it to end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->queue().scanning(); }, 5000));
    ASSERT_TRUE(waitIdle(*state, 20000));
    EXPECT_FALSE(refused.has_value());
    const BatchEntry& entry = state->queue().batch().front();
    EXPECT_EQ(entry.status, EntryStatus::done);
    const auto alpha = std::find_if(entry.results.begin(), entry.results.end(),
                                    [](const ScanResult& r) { return r.site->id() == "alpha"; });
    ASSERT_NE(alpha, entry.results.end());
    EXPECT_EQ(alpha->verdict, Verdict::found);
    // The check, then the scan's own connections (reused between requests).
    EXPECT_GE(proxy.targets().count(
                  QStringLiteral("%1:%2").arg(kProxyOnlyHost).arg(QUrl(server.url()).port())),
              2);
    // Exactly one: the check connected to the same host and port without asking for this page.
    EXPECT_EQ(server.requestCount(QStringLiteral("/alpha/ann")), 1);

    // The settings must outlive the state.
    state.reset();
    settings.reset();
    // Read only after the state and the settings are gone, so the test sees what they leave on
    // disk. The user name may stand there as part of the address; the password may not.
    QFile file(home.path() + "/.config/Brackenfold/Tarnwick.conf");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("s3cret"));
}

TEST_F(ProxyStateTest, AProxyThatFailsItsCheckStartsNothing) {
    TestProxy wrong(TestProxy::Kind::socks5, "ana", "s3cret");
    struct Case {
        const char* name;
        QString address;
        QString password;
        ProxyFault fault;
    };
    // Nothing listens on the first port, so no connection is made. The second proxy is alive and
    // expects s3cret, so it answers and turns down "nope". The two must be told apart.
    const std::vector<Case> cases = {
        {"refused",
         QStringLiteral("socks5h://127.0.0.1:%1").arg(closedPort()),
         {},
         ProxyFault::unreachable},
        {"wrong password", wrong.address("socks5h", "ana"), QStringLiteral("nope"),
         ProxyFault::credentialsRejected},
    };
    for (const Case& c : cases) {
        // A new state for each case, so the batch holds just this one handle; the settings are
        // shared and overwritten by the next call.
        auto state = makeProxyState();
        useManual(c.address);
        state->scanProxy().passwords().setPassword(c.address, c.password);
        state->queue().addHandles(QStringLiteral("ann"));
        std::optional<ProxyCheckOutcome> refused;
        bool done = false;
        // A refused run still reports its end, so a caller waiting for the first callback is not
        // left hanging. The refusal has to be known by then, as it is asserted right after the
        // wait.
        state->queue().scanQueue([&](std::exception_ptr) { done = true; },
                                 [&](const ProxyCheckOutcome& outcome) { refused = outcome; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 8000)) << c.name;
        ASSERT_TRUE(refused.has_value()) << c.name;
        EXPECT_EQ(refused->fault, c.fault) << c.name;
        EXPECT_FALSE(refused->message().contains("nope")) << c.name;
        EXPECT_FALSE(state->queue().checkingProxy());
        EXPECT_FALSE(state->queue().scanning());
        // The entry keeps its place as queued, so a later run can take it up.
        EXPECT_EQ(state->queue().batch().front().status, EntryStatus::queued) << c.name;
    }
    // Counted over both cases: a failed proxy never leads to a direct request.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ProxyStateTest, WithoutAProxyTheRunStartsAtOnce) {
    storeProxyChoice(*settings, ProxyChoice::direct);
    auto state = makeProxyState();
    state->queue().addHandles(QStringLiteral("ann"));
    state->queue().scanQueue();
    // Asserted with no event loop turn in between: without a proxy to check, the run is under way
    // when scanQueue returns.
    EXPECT_TRUE(state->queue().scanning());
    EXPECT_FALSE(state->queue().checkingProxy());
    state->queue().stop();
    ASSERT_TRUE(waitIdle(*state));
}

TEST_F(ProxyStateTest, TheSitesCheckGoesThroughTheChosenProxyToo) {
    TestProxy proxy(TestProxy::Kind::http);
    proxy.addHost(kProxyOnlyHost);
    // The site check asks for the claimed handle and for one that should not exist. Answering 200
    // for blue and 404 for the rest makes the site tell them apart, which is what healthy means
    // here.
    server.setFallback(
        [](const Received& r) { return Reply{.status = r.path().endsWith("/blue") ? 200 : 404}; });
    catalog =
        SiteCatalog::decode(QStringLiteral(R"({"categories": [{"id": "c", "name": "C"}], "sites": [
            {"id": "sound", "name": "Sound", "category": "c", "url": "http://%1:%2/sound/{}",
             "errorType": "status_code", "claimed": "blue"}]})")
                                .arg(kProxyOnlyHost)
                                .arg(QUrl(server.url()).port())
                                .toUtf8());
    useManual(proxy.address("http"));
    auto state = makeProxyState();
    state->siteChecks().checkSites();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->siteChecks().checkingSites(); }, 20000));
    // Only the proxy knows the host: a healthy site proves both requests went through it.
    ASSERT_EQ(state->siteChecks().siteHealth().count(QStringLiteral("sound")), 1u);
    EXPECT_EQ(state->siteChecks().siteHealth().at(QStringLiteral("sound")).health,
              SiteHealth::healthy);
    EXPECT_GE(proxy.targets().size(), 1);
}

TEST_F(ProxyStateTest, TheHostHearsEveryChangeOfTheProxy) {
    // The host's updater, hearing only the proxy.
    struct Host : UpdateHost {
        void start(bool) override {}
        void setAutomatic(bool) override {}
        void setProxy(const ProxySetting& proxy) override {
            // Mode and address are joined by one space, so a setting without an address leaves a
            // trailing space, as in the first expected entry.
            heard << "setProxy " + proxyModeName(proxy.mode) + " " + proxy.address;
        }
        void check() override {}
        QStringList heard;
    } host;
    QStringList& heard = host.heard;
    Updates updates(*settings, &host);
    // Declared after the host and the updates it reaches, so it is destroyed before them.
    AppState state(catalog, *settings, &updates, Scanner(12, 3s));
    storeProxyAddress(*settings, QStringLiteral("http://ana@127.0.0.1:3128"));  // not chosen yet
    storeProxyChoice(*settings, ProxyChoice::manual);
    // A new password alone counts as a change: the mode and stored address stay, but the address
    // sent now carries pw.
    state.scanProxy().passwords().setPassword(QStringLiteral("http://ana@127.0.0.1:3128"), "pw");
    storeProxyChoice(*settings, ProxyChoice::manual);  // no change: nothing sent
    // The host is not told of tor as a mode of its own: it gets manual with the local SOCKS
    // address.
    storeProxyChoice(*settings, ProxyChoice::tor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() >= 4; }, 2000));
    // Leaves time for a surplus fifth call to arrive, which the exact comparison below would then
    // catch.
    QTest::qWait(20);
    EXPECT_EQ(heard, QStringList({"setProxy system ", "setProxy manual http://ana@127.0.0.1:3128",
                                  "setProxy manual http://ana:pw@127.0.0.1:3128",
                                  "setProxy manual socks5h://127.0.0.1:9050"}))
        << heard.join(" | ").toStdString();
}

}  // namespace
}  // namespace tarnwick::test
