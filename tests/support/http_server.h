#pragma once

// A scripted HTTP/1.1 server for tests, living in the test's own Qt event loop.
//
//   HttpServer server;                                    // 127.0.0.1, random port
//   server.on("/a", {.status = 404, .body = "gone"});     // scripted reply for a path
//   server.on("/b", [](const Received& r) { ... return Reply{...}; });   // or a handler
//   fetch(server.url("/a?x=1"));                           // the query is ignored for matching
//   QTest::qWaitFor([&] { return server.requestCount() == 1; });
//   server.requests()[0].headers                          // what arrived, in order
//
// Paths without a reply get 404 with an empty body. Requests on one connection are answered
// one after another (keep-alive unless the reply says close). A HEAD request gets the head
// only, as a real server would send it. Everything the server does is driven by timers and
// socket signals of the calling thread, so a test must spin the loop (QTest::qWait, qWaitFor).

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace tarnwick::test {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct Reply {
    // How the body is delimited on the wire.
    enum class Framing {
        length,   // content-length (added unless the headers already carry one)
        chunked,  // transfer-encoding: chunked, one wire chunk per piece (see chunkSize)
        close,    // no length: the connection is closed after the body
    };
    // Hostile behaviours. A stalled answer stays open until the client goes away.
    enum class Stall {
        none,
        silent,  // the request is read and never answered
        head,    // the status line, then one header byte per chunkDelayMs (if > 0), forever
        body,    // the head and the body are sent, then the answer never ends
        stream,  // the head, then the body again and again, forever (chunked framing)
    };

    int status = 200;
    QByteArray reason{};   // empty: "OK" for 200, otherwise "Status"
    HeaderList headers{};  // sent in this order, duplicates kept
    QByteArray body{};
    Framing framing = Framing::length;
    int headDelayMs = 0;   // before anything of the answer is sent
    int chunkSize = 0;     // body pieces of this many bytes; 0 = one piece
    int chunkDelayMs = 0;  // between body pieces
    Stall stall = Stall::none;
    // Sends this many body bytes, then resets the connection (RST). -1 = never.
    qint64 resetAfter = -1;
    // Sent verbatim instead of a built answer (after headDelayMs); the connection then closes.
    QByteArray raw{};
    bool close = false;  // connection: close after this answer (also when the request asks)
};

struct Received {
    QByteArray method;
    QByteArray target;  // as sent: path and query
    HeaderList headers;
    int connection = 0;  // 1 for the first accepted connection, 2 for the next, ...

    QByteArray path() const;
    // The first header of that name, any letter case; empty when absent.
    QByteArray header(const QByteArray& name) const;
    int headerCount(const QByteArray& name) const;
};

class HttpServer : public QObject {
public:
    using Handler = std::function<Reply(const Received&)>;

    // Listens at once; a port of 0 picks a free one.
    explicit HttpServer(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    ~HttpServer() override;

    bool listening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>" + path.
    QString url(const QString& path = QStringLiteral("/")) const;

    // Replaces any earlier reply or handler for the path (the target without its query).
    void on(const QString& path, Reply reply);
    void on(const QString& path, Handler handler);
    // For every path that has no reply of its own.
    void setFallback(Handler handler);

    QList<Received> requests() const;
    int requestCount() const;
    int requestCount(const QString& path) const;
    int connectionCount() const;  // connections accepted
    // Requests read and not yet fully answered (or abandoned by the client), now and at most.
    int inFlight() const;
    int maxInFlight() const;
    // The most answers that overlapped on one path: on the given one, and on any one.
    int maxInFlight(const QString& path) const;
    int maxInFlightOnOnePath() const;
    // Open connections right now (a client that closed its end is no longer counted).
    int openConnections() const;
    // Forgets requests and counters; replies stay.
    void clearRecords();

    // Closes every connection at once (RST), e.g. to end stalled answers.
    void dropConnections();

    struct Private;  // shared with the connections in the source file

private:
    std::unique_ptr<Private> d;
};

// A gzip member for the bytes (content-encoding: gzip).
QByteArray gzipEncode(const QByteArray& data);
// A valid gzip member that decodes to `size` zero bytes, built cheaply (about 1 KiB per MiB).
QByteArray gzipZeros(qint64 size);

// A port on which nothing listens: a probe there gets "connection refused".
quint16 closedPort();

}  // namespace tarnwick::test
