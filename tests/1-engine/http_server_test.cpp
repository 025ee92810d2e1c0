// The scripted server is what every network test stands on, so its framing is checked here
// with a plain socket.
#include "support/http_server.h"

#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>
#include <zlib.h>

namespace tarnwick::test {
namespace {

// Sends raw request bytes and collects what comes back until the peer closes or `ms` pass.
QByteArray exchange(const HttpServer& server, const QByteArray& request, int ms = 2000) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    // A failed connection comes back as text, so the caller's comparison fails and shows the
    // reason where the answer would have stood.
    if (!socket.waitForConnected(2000)) {
        return "no connection";
    }
    socket.write(request);
    QByteArray got;
    (void)QTest::qWaitFor(
        [&] {
            // Draining the socket on each poll gathers an answer that arrives in several pieces.
            // The wait keeps the event loop running, which the socket needs to receive anything.
            got += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        ms);
    // When the wait ends by time instead of by a close, bytes may still be buffered after the last
    // poll.
    got += socket.readAll();
    return got;
}

TEST(HttpServer, PlaysScriptedAnswersAndRecordsRequests) {
    HttpServer server;
    ASSERT_TRUE(server.listening());
    Reply dup;
    dup.status = 302;
    // The two names differ only in case and must both go out, in this order. A map, or a lookup
    // that ignores case, would lose one, and the probe's test for a second Location needs both.
    dup.headers = {{"Location", "/a"}, {"location", "/b"}};
    dup.close = true;
    server.on("/dup", dup);

    // The reply is registered for "/dup" and still matches with a query added, while the recorded
    // target keeps "?q=1".
    const auto got =
        exchange(server, "GET /dup?q=1 HTTP/1.1\r\nHost: x\r\nX-B: 2\r\nx-a: 1\r\n\r\n");
    EXPECT_TRUE(got.startsWith("HTTP/1.1 302 Status\r\n")) << got.toStdString();
    EXPECT_LT(got.indexOf("Location: /a\r\n"), got.indexOf("location: /b\r\n"));
    EXPECT_TRUE(got.contains("Content-Length: 0\r\n"));

    ASSERT_EQ(server.requestCount("/dup"), 1);
    const auto r = server.requests()[0];
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/dup?q=1");
    // Headers are recorded in the order and spelling sent: Host, X-B, x-a. Lookup through header()
    // ignores case, so "X-A" finds "x-a".
    ASSERT_EQ(r.headers.size(), 3);
    EXPECT_EQ(r.headers[1].first, "X-B");
    EXPECT_EQ(r.header("X-A"), "1");

    // Unknown paths are 404; HEAD gets the head only.
    server.on("/page", Reply{.status = 200, .body = "hello", .close = true});
    const auto head = exchange(server, "HEAD /page HTTP/1.1\r\n\r\n");
    // The length is that of "hello", 5, although no body follows. Matching the blank line at the
    // very end proves that.
    EXPECT_TRUE(head.endsWith("Content-Length: 5\r\nConnection: close\r\n\r\n"))
        << head.toStdString();
    EXPECT_TRUE(exchange(server, "GET /nope HTTP/1.1\r\nConnection: close\r\n\r\n", 300)
                    .startsWith("HTTP/1.1 404"));
}

TEST(HttpServer, ChunkedPiecesAndKeepAlive) {
    HttpServer server;
    server.on("/c", Reply{.body = "abcdefg", .framing = Reply::Framing::chunked, .chunkSize = 3});
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(socket.waitForConnected(2000));
    // Both requests leave in one write, so the server must find where the first ends and answer
    // the second on the same connection.
    socket.write("GET /c HTTP/1.1\r\n\r\nGET /c HTTP/1.1\r\n\r\n");
    QByteArray got;
    // Seven bytes in pieces of three make chunks of 3, 3 and 1, then the empty chunk that ends the
    // body.
    const QByteArray one =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
        "3\r\nabc\r\n3\r\ndef\r\n1\r\ng\r\n0\r\n\r\n";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            got += socket.readAll();
            // The connection stays open, so the wait goes by length; the exact comparison below
            // then checks the bytes.
            return got.size() >= 2 * one.size();
        },
        2000));
    EXPECT_EQ(got, one + one);
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(server.inFlight(), 0);
}

TEST(HttpServer, RawBytesAndReset) {
    HttpServer server;
    server.on("/raw", Reply{.raw = "HTTP/1.1 twohundred\r\n\r\n"});
    EXPECT_EQ(exchange(server, "GET /raw HTTP/1.1\r\n\r\n"), "HTTP/1.1 twohundred\r\n\r\n");

    // The reset counts body bytes, not header bytes: the head arrives whole and is followed by
    // exactly ten of the 1000.
    server.on("/reset", Reply{.body = QByteArray(1000, 'x'), .resetAfter = 10});
    const auto got = exchange(server, "GET /reset HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(got.endsWith("\r\n\r\nxxxxxxxxxx")) << got.toStdString();
}

TEST(HttpServer, SilentStallCountsAsInFlightUntilTheClientLeaves) {
    HttpServer server;
    server.on("/s", Reply{.stall = Reply::Stall::silent});
    {
        // The inner scope matters: destroying the socket at its end is how the client leaves, and
        // that must bring the in-flight count back to 0.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write("GET /s HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.inFlight() == 1; }, 2000));
        // The request is already being held here, so the pause gives a wrongly sent answer time to
        // show up.
        QTest::qWait(100);
        EXPECT_EQ(socket.bytesAvailable(), 0);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.inFlight() == 0; }, 2000));
    EXPECT_EQ(server.maxInFlight(), 1);
}

QByteArray gunzip(const QByteArray& data) {
    z_stream zs{};
    // 15 is the largest window, and adding 16 makes zlib accept only a gzip wrapper.
    inflateInit2(&zs, 16 + 15);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = static_cast<uInt>(data.size());
    QByteArray out;
    char buf[65536];
    int rc = Z_OK;
    // Each round yields at most 64 KiB. Input that is damaged or cut short ends the loop with a
    // code other than Z_STREAM_END, and the caller gets "corrupt".
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(buf, static_cast<qsizetype>(sizeof buf - zs.avail_out));
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END ? out : QByteArray("corrupt");
}

TEST(HttpServer, GzipHelpersDecodeBack) {
    EXPECT_EQ(gunzip(gzipEncode("hello hello hello")), "hello hello hello");
    // The extra 123 bytes keep the size from being a whole number of mebibytes, so an encoder
    // working in even blocks must also get the remainder right.
    const qint64 size = 3 * (1 << 20) + 123;
    const auto zeros = gzipZeros(size);
    EXPECT_LT(zeros.size(), 16 * 1024);
    EXPECT_EQ(gunzip(zeros), QByteArray(size, '\0'));
}

}  // namespace
}  // namespace tarnwick::test
