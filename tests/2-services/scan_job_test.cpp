// The one scan job of every face: the proxy checked once before the batch, the handles added
// up to its beginning scanned in order, and nothing told after a refusal or a cancel.
#include "scan_job.h"

#include "support/http_server.h"
#include "support/test_proxy.h"

#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

SitePtr siteAt(const QString& id, const QString& base) {
    Site::Init init;
    init.id = id;
    init.name = id;
    init.category = QStringLiteral("developer");
    init.url = base + id + QStringLiteral("/{}");
    init.errorType = ErrorType::statusCode;
    return std::make_shared<const Site>(std::move(init));
}

// What the job told, in order, as short words.
struct Heard {
    QStringList events;
    std::optional<ProxyCheckOutcome> refused;
    bool ended = false;
};

ScanJobEvents listen(Heard& heard) {
    ScanJobEvents events;
    events.beginning = [&heard] { heard.events << QStringLiteral("beginning"); };
    events.refused = [&heard](const ProxyCheckOutcome& outcome) {
        heard.events << QStringLiteral("refused");
        heard.refused = outcome;
    };
    events.failed = [&heard](std::exception_ptr) { heard.events << QStringLiteral("failed"); };
    events.batch.started = [&heard](const QString& handle, std::vector<ScanResult> early) {
        heard.events << QStringLiteral("started ") + handle;
        for (const ScanResult& result : early) {
            heard.events << result.site->id() + QLatin1Char(' ') + verdictName(result.verdict);
        }
    };
    events.batch.result = [&heard](ScanResult result) {
        heard.events << result.site->id() + QLatin1Char(' ') + verdictName(result.verdict);
    };
    events.batch.finished = [&heard](HandleScanned scanned) {
        heard.events << QStringLiteral("finished ") + scanned.handle;
    };
    events.batch.ended = [&heard] {
        heard.events << QStringLiteral("ended");
        heard.ended = true;
    };
    return events;
}

quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

TEST(ScanJobTest, ScansTheHandlesAddedUpToItsBeginningThroughTheWorkingProxy) {
    HttpServer server;
    ASSERT_TRUE(server.listening());
    server.on(QStringLiteral("/alpha/ann"), Reply{});
    server.on(QStringLiteral("/alpha/bob"), Reply{});
    TestProxy proxy(TestProxy::Kind::http);
    proxy.addHost(kProxyOnlyHost);
    const QString base = QStringLiteral("http://%1:%2/").arg(kProxyOnlyHost).arg(server.port());

    ScanJobSetup setup;
    setup.sites = {siteAt(QStringLiteral("alpha"), base)};
    setup.concurrency = 2;
    setup.timeout = 3s;
    setup.proxy = ProxySetting::manual(proxy.address(QStringLiteral("http")));
    Heard heard;
    ScanJobEvents events = listen(heard);
    std::shared_ptr<ScanJob> job;
    events.beginning = [&] {
        heard.events << QStringLiteral("beginning");
        job->add(QStringLiteral("bob"));
    };
    job = ScanJob::create(std::move(setup), std::move(events));
    job->add(QStringLiteral("ann"));
    job->start();
    EXPECT_TRUE(job->checkingProxy());
    EXPECT_TRUE(heard.events.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.ended; }, 10000));
    EXPECT_FALSE(job->checkingProxy());
    EXPECT_EQ(heard.events, (QStringList{"beginning", "started ann", "alpha found", "finished ann",
                                         "started bob", "alpha found", "finished bob", "ended"}));
}

TEST(ScanJobTest, AProxyThatCannotBeReachedIsToldOnceAndNothingIsScanned) {
    HttpServer server;
    ASSERT_TRUE(server.listening());
    const QString base = QStringLiteral("http://%1:%2/").arg(kProxyOnlyHost).arg(server.port());
    ScanJobSetup setup;
    setup.sites = {siteAt(QStringLiteral("alpha"), base), siteAt(QStringLiteral("bravo"), base)};
    setup.timeout = 3s;
    setup.proxy = ProxySetting::manual(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    Heard heard;
    const std::shared_ptr<ScanJob> job = ScanJob::create(std::move(setup), listen(heard));
    job->add(QStringLiteral("ann"));
    job->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.refused.has_value(); }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(heard.events, QStringList{"refused"});
    EXPECT_EQ(heard.refused->fault, ProxyFault::unreachable);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST(ScanJobTest, ACancelDuringTheProxyCheckEndsEverythingSilently) {
    HttpServer server;
    ASSERT_TRUE(server.listening());
    TestProxy proxy(TestProxy::Kind::http);
    proxy.addHost(kProxyOnlyHost);
    ScanJobSetup setup;
    setup.sites = {siteAt(QStringLiteral("alpha"),
                          QStringLiteral("http://%1:%2/").arg(kProxyOnlyHost).arg(server.port()))};
    setup.timeout = 3s;
    setup.proxy = ProxySetting::manual(proxy.address(QStringLiteral("http")));
    Heard heard;
    const std::shared_ptr<ScanJob> job = ScanJob::create(std::move(setup), listen(heard));
    job->add(QStringLiteral("ann"));
    job->start();
    ASSERT_TRUE(job->checkingProxy());
    job->cancel();
    EXPECT_FALSE(job->checkingProxy());
    // The check's request still reaches the site; its answer is passed over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() >= 1; }, 10000));
    QTest::qWait(200);
    EXPECT_TRUE(heard.events.isEmpty()) << heard.events.join(u',').toStdString();
    EXPECT_EQ(server.requestCount(QStringLiteral("/alpha/ann")), 0);
}

}  // namespace
}  // namespace tarnwick::test
