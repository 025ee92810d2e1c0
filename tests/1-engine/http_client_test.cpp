// The client on its own: the one-shot fetch, closing with force, cancelling.
#include "http_client.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// Runs the event loop until the callback has fired and returns what it delivered, or nothing after
// ten seconds. The callback writes to locals by reference, so `timeout` must stay well below that
// wait.
std::optional<HttpClient::Fetched> fetchNow(const QString& url, qint64 maxBody = 1 << 20,
                                            std::chrono::milliseconds timeout = 2000ms) {
    std::optional<HttpClient::Fetched> got;
    int calls = 0;
    HttpClient::fetch(QUrl(url), timeout, maxBody,
                      [&](const HttpClient::Fetched& f) {
                          ++calls;
                          got = f;
                      },
                      {{"accept", "application/json"}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 10000));
    // Keeps the loop turning a little longer, so that a second callback would be counted and fail
    // the check below.
    QTest::qWait(20);
    EXPECT_EQ(calls, 1);
    return got;
}

// The server sends gzip and the comparison is with the plain text, so the client must have
// unpacked the body. The last check shows that the extra header reached the server.
TEST(HttpClient, FetchReadsASmallDocument) {
    HttpServer server;
    server.on("/feed.json", Reply{.headers = {{"Content-Encoding", "gzip"}},
                                  .body = gzipEncode("{\"build\": 3}")});
    const auto got = fetchNow(server.url("/feed.json"));
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->error.ok()) << got->error.message;
    EXPECT_EQ(got->head.status, 200);
    EXPECT_EQ(got->body, "{\"build\": 3}");
    EXPECT_EQ(server.requests().value(0).header("accept"), "application/json");
}

// 5000 bytes against a limit of 1000 must be an error, not a shortened body. The silent server is
// given 300 ms, and there any error will do.
TEST(HttpClient, FetchFailsOnLongBodiesTimeoutsAndRefusals) {
    HttpServer server;
    server.on("/big", Reply{.body = QByteArray(5000, 'x')});
    server.on("/slow", Reply{.stall = Reply::Stall::silent});
    const auto big = fetchNow(server.url("/big"), 1000);
    EXPECT_EQ(big->error.kind, HttpError::Kind::protocol);
    const auto slow = fetchNow(server.url("/slow"), 1000, 300ms);
    EXPECT_FALSE(slow->error.ok());
    quint16 closedPort = 0;
    {
        // The server lives just long enough to lend its port number; once the block ends nothing
        // listens there and the connection is refused.
        HttpServer gone;
        closedPort = gone.port();
    }
    const auto refused = fetchNow(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
    EXPECT_EQ(refused->error.kind, HttpError::Kind::network);
}

// Three transfers in flight and one started after close() must each end through onDone as aborted,
// which makes four ends in total. Closing twice must not report any of them again.
TEST(HttpClient, CloseAbortsEverythingInFlightAndLaterStarts) {
    HttpServer server;
    server.on("/stall", Reply{.stall = Reply::Stall::silent});
    HttpClient client({1000ms, 1000ms, "test"});
    std::vector<HttpError::Kind> ends;
    HttpHandlers handlers;
    handlers.onDone = [&](const HttpHead&, const HttpError& e) { ends.push_back(e.kind); };
    HttpRequest request;
    request.url = QUrl(server.url("/stall"));
    for (int i = 0; i < 3; ++i) {
        client.start(request, handlers);
    }
    // Without this wait close() could run before the requests were sent, and the test would not
    // cover transfers in flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 3; }, 3000));
    client.close();
    client.close();
    EXPECT_TRUE(ends.empty());  // delivered from the loop, not inside close()
    client.start(request, handlers);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ends.size() == 4; }, 2000));
    for (auto kind : ends) {
        EXPECT_EQ(kind, HttpError::Kind::aborted);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 2000));
    EXPECT_EQ(client.activeTransfers(), 0);
}

// Cancelling is silent, unlike close(): not even onDone is called.
TEST(HttpClient, CancelledTransferCallsNothing) {
    HttpServer server;
    server.on("/slow", Reply{.body = "x", .headDelayMs = 200});
    HttpClient client({1000ms, 1000ms, "test"});
    int calls = 0;
    HttpHandlers handlers;
    handlers.onHead = [&](const HttpHead&) { ++calls; };
    // The count is above zero after the increment, so this returns true while still recording the
    // call.
    handlers.onBody = [&](QByteArrayView) { return ++calls > 0; };
    handlers.onDone = [&](const HttpHead&, const HttpError&) { ++calls; };
    HttpRequest request;
    request.url = QUrl(server.url("/slow"));
    auto transfer = client.start(request, handlers);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 3000));
    transfer->cancel();
    // The head is due 200 ms after the request, so 400 ms leaves time for a late answer to show up
    // as a call.
    QTest::qWait(400);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(client.activeTransfers(), 0);
}

}  // namespace
}  // namespace tarnwick::test
