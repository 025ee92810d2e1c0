/*
 * Plays scripted HTTP/1.1 answers over real sockets and records what arrived, driven by the event
 * loop of the thread that owns the server. An accepted socket gets a Connection, which cuts
 * request heads out of its input, asks the handler table for a Reply and sends that in timed
 * pieces. While an answer runs, further input is only buffered. Connections write straight into
 * the server's shared Private record, which holds the request log, the overlap counters and the
 * set of open connections. The closing helpers build gzip bodies with zlib and find an unused
 * port.
 */
#include "support/http_server.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>
#include <zlib.h>

#include <map>
#include <set>
#include <stdexcept>

namespace tarnwick::test {

namespace {

// Keeps the server's own buffers small while a slow client reads a large or endless body.
constexpr qint64 kWriteHighWater = 256 * 1024;

bool sameName(const QByteArray& a, const QByteArray& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasHeader(const HeaderList& headers, const QByteArray& name) {
    for (const auto& h : headers) {
        if (sameName(h.first, name)) {
            return true;
        }
    }
    return false;
}

// The size goes out in hex: a piece of 26 bytes starts with "1a". An empty piece would become
// "0\r\n\r\n", which ends a chunked body, so callers must not frame one.
QByteArray chunkFrame(const QByteArray& piece) {
    return QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
}

}  // namespace

QByteArray Received::path() const {
    const auto q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

QByteArray Received::header(const QByteArray& name) const {
    for (const auto& h : headers) {
        if (sameName(h.first, name)) {
            return h.second;
        }
    }
    return {};
}

int Received::headerCount(const QByteArray& name) const {
    int n = 0;
    for (const auto& h : headers) {
        n += sameName(h.first, name) ? 1 : 0;
    }
    return n;
}

// One accepted connection: reads requests one at a time and plays the scripted answer.
class Connection : public QObject {
public:
    Connection(HttpServer::Private* server, QTcpSocket* socket, int id);
    ~Connection() override;

    void drop();

private:
    void readMore();
    void startAnswer(const Received& request, Reply reply);
    void sendHead();
    void sendNext();
    void pumpLater(int delayMs);
    void finishAnswer();
    void reset();
    void closed();
    void setBusy(bool busy, const QString& path = {});

    HttpServer::Private* _server;
    QTcpSocket* _socket;
    int _id;
    // Bytes received but not yet consumed; may hold part of a head or further pipelined requests.
    QByteArray _in;
    bool _answering = false;
    bool _busy = false;
    QString _busyPath;  // the path of the request being answered
    // Set once by closed(). From then on the object only waits for its deletion and no longer
    // touches _server, which may be destroyed first.
    bool _gone = false;

    // The answer being played.
    Reply _reply;
    bool _headOnly = false;
    // The unsent head, or the whole raw answer. Being non-empty is what tells sendNext() that the
    // head still has to go out.
    QByteArray _head;
    QList<QByteArray> _pieces;
    qsizetype _next = 0;
    // Body bytes only, without chunk framing, to be compared with resetAfter.
    qint64 _bodySent = 0;
    // Set when the socket's write buffer reached kWriteHighWater; the bytesWritten handler then
    // resumes sending.
    bool _waitingForDrain = false;
    QTimer _timer;
};

struct HttpServer::Private {
    QTcpServer server;
    std::map<QString, Handler> handlers;
    Handler fallback;
    QList<Received> requests;
    int connections = 0;
    int inFlight = 0;
    int maxInFlight = 0;
    // The same, per path, for answers that overlap on one path.
    std::map<QString, int> pathInFlight;
    std::map<QString, int> pathMaxInFlight;
    // Connections add themselves on construction and leave in closed() or in their destructor, so
    // loops that close or delete them must run over a copy.
    std::set<Connection*> open;

    // An exact match on the path wins, then the fallback, then a plain 404.
    Reply replyFor(const Received& request) {
        const auto it = handlers.find(QString::fromLatin1(request.path()));
        if (it != handlers.end()) {
            return it->second(request);
        }
        if (fallback) {
            return fallback(request);
        }
        Reply r;
        r.status = 404;
        return r;
    }
};

Connection::Connection(HttpServer::Private* server, QTcpSocket* socket, int id)
    : _server(server), _socket(socket), _id(id) {
    // The socket arrives as a child of the listening QTcpServer; taking it over ties its life to
    // this connection.
    _socket->setParent(this);
    _timer.setSingleShot(true);
    // Delays are part of what the server plays; a coarse timer would stretch them.
    _timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&_timer, &QTimer::timeout, this, [this] { sendNext(); });
    QObject::connect(_socket, &QTcpSocket::readyRead, this, [this] { readMore(); });
    QObject::connect(_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (_waitingForDrain && _socket->bytesToWrite() < kWriteHighWater) {
            _waitingForDrain = false;
            sendNext();
        }
    });
    // The end of one connection may raise both signals; closed() ignores the second.
    QObject::connect(_socket, &QTcpSocket::disconnected, this, [this] { closed(); });
    QObject::connect(_socket, &QTcpSocket::errorOccurred, this, [this] { closed(); });
    _server->open.insert(this);
    // Bytes that came in before readyRead was connected would otherwise wait until more arrived.
    readMore();
}

Connection::~Connection() {
    _timer.stop();
    // Deleting a connected socket emits disconnected, which would call closed() on a
    // half-destroyed object.
    _socket->disconnect(this);
    if (!_gone) {
        setBusy(false);
        _server->open.erase(this);
    }
    delete _socket;
}

// Repeated calls with the same value change nothing, so a request is counted once and released
// once, whichever of finishAnswer(), closed() or the destructor comes first. The path is kept from
// the start because the releasing calls pass none.
void Connection::setBusy(bool busy, const QString& path) {
    if (busy == _busy) {
        return;
    }
    _busy = busy;
    _server->inFlight += busy ? 1 : -1;
    _server->maxInFlight = std::max(_server->maxInFlight, _server->inFlight);
    if (busy) {
        _busyPath = path;
    }
    int& onPath = _server->pathInFlight[_busyPath];
    onPath += busy ? 1 : -1;
    int& most = _server->pathMaxInFlight[_busyPath];
    most = std::max(most, onPath);
}

void Connection::closed() {
    if (_gone) {
        return;
    }
    _gone = true;
    _timer.stop();
    setBusy(false);
    _server->open.erase(this);
    // This runs inside signals of the socket, a member of this object, so deleting at once would
    // destroy the sender while it is still emitting.
    deleteLater();
}

void Connection::drop() {
    reset();
}

void Connection::reset() {
    if (_gone) {
        return;
    }
    // A zero linger time turns the close into a reset.
    const auto fd = _socket->socketDescriptor();
    if (fd >= 0) {
        struct linger lg {};
        lg.l_onoff = 1;
        lg.l_linger = 0;
        ::setsockopt(static_cast<int>(fd), SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    }
    // abort() normally reaches closed() through the disconnected signal; the call below covers the
    // case where no signal came and otherwise does nothing.
    _socket->abort();
    closed();
}

void Connection::readMore() {
    if (_gone) {
        return;
    }
    // Input is collected even during an answer, so that a pipelined request is kept for
    // finishAnswer() to pick up.
    _in += _socket->readAll();
    if (_answering) {
        return;
    }
    // An incomplete head stays in _in until the next readyRead.
    const auto end = _in.indexOf("\r\n\r\n");
    if (end < 0) {
        return;
    }
    const QByteArray head = _in.left(end);
    _in.remove(0, end + 4);
    const auto lines = head.split('\n');
    Received request;
    request.connection = _id;
    // "GET /a?x=1 HTTP/1.1" gives the method "GET" and the target "/a?x=1". value() returns an
    // empty array for a missing part, so a short line does not fail.
    const auto first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    qint64 bodyLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const auto colon = line.indexOf(':');
        if (colon <= 0) {
            continue;
        }
        request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        if (sameName(line.left(colon), "content-length")) {
            bodyLength = line.mid(colon + 1).trimmed().toLongLong();
        }
    }
    // Request bodies are not used by the tests; drop what arrived of one.
    _in.remove(0, std::min<qint64>(bodyLength, _in.size()));
    // Logged and counted before the handler runs, so a handler already finds its own request in
    // requests() and inFlight().
    _server->requests.append(request);
    setBusy(true, QString::fromLatin1(request.path()));
    startAnswer(request, _server->replyFor(request));
}

void Connection::startAnswer(const Received& request, Reply reply) {
    _answering = true;
    _reply = std::move(reply);
    _reply.close = _reply.close || sameName(request.header("connection"), "close");
    _headOnly = request.method == "HEAD" || _reply.status == 204 || _reply.status == 304;
    _pieces.clear();
    _next = 0;
    _bodySent = 0;

    // Nothing is scheduled, so the request stays in flight until the connection closes.
    if (_reply.stall == Reply::Stall::silent) {
        return;
    }
    if (!_reply.raw.isEmpty()) {
        _head = _reply.raw;
    } else {
        QByteArray reason = _reply.reason;
        if (reason.isEmpty()) {
            reason = _reply.status == 200 ? "OK" : "Status";
        }
        _head = "HTTP/1.1 " + QByteArray::number(_reply.status) + " " + reason + "\r\n";
        // A stalled head gets neither headers nor the blank line, so the client keeps waiting for
        // the head to end.
        if (_reply.stall != Reply::Stall::head) {
            auto framing = _reply.framing;
            if (_reply.stall == Reply::Stall::stream) {
                framing = Reply::Framing::chunked;
            }
            HeaderList headers = _reply.headers;
            // A scripted framing header stands as given, even when it does not fit the body; no
            // second one is added.
            const bool framed =
                hasHeader(headers, "content-length") || hasHeader(headers, "transfer-encoding");
            if (!framed && framing == Reply::Framing::length) {
                // An endless body promises more than it will ever send.
                const qint64 length = _reply.stall == Reply::Stall::body ? _reply.body.size() + 1
                                                                         : _reply.body.size();
                headers.append(qMakePair(QByteArray("Content-Length"), QByteArray::number(length)));
            } else if (!framed && framing == Reply::Framing::chunked) {
                headers.append(qMakePair(QByteArray("Transfer-Encoding"), QByteArray("chunked")));
            }
            if (_reply.close || framing == Reply::Framing::close) {
                headers.append(qMakePair(QByteArray("Connection"), QByteArray("close")));
            }
            for (const auto& h : headers) {
                _head += h.first + ": " + h.second + "\r\n";
            }
            _head += "\r\n";
            // sendNext() and finishAnswer() read the framing from _reply, so it must hold the one
            // really used, such as chunked for a stream.
            _reply.framing = framing;
        }
    }
    if (!_headOnly && _reply.raw.isEmpty() && _reply.stall != Reply::Stall::head) {
        // A body of 10 bytes with chunkSize 4 becomes pieces of 4, 4 and 2; with chunkSize 0 it is
        // one piece of 10. An empty body yields no piece at all.
        const qsizetype size = _reply.chunkSize > 0 ? _reply.chunkSize : _reply.body.size();
        for (qsizetype at = 0; at < _reply.body.size(); at += std::max<qsizetype>(size, 1)) {
            _pieces.append(_reply.body.mid(at, size));
        }
    }
    pumpLater(_reply.headDelayMs);
}

void Connection::pumpLater(int delayMs) {
    _timer.start(std::max(delayMs, 0));
}

void Connection::sendHead() {
    _socket->write(_head);
    _head.clear();
}

// One step of the answer, entered from the timer or when the write buffer has drained: first the
// head, then the pieces. Each exit either schedules the next step, waits for the drain, ends the
// answer or leaves it stalled.
void Connection::sendNext() {
    if (_gone || !_answering) {
        return;
    }
    if (_socket->bytesToWrite() >= kWriteHighWater) {
        _waitingForDrain = true;
        return;
    }
    if (!_head.isEmpty()) {
        sendHead();
        if (!_reply.raw.isEmpty()) {
            finishAnswer();
            return;
        }
        if (_headOnly && _reply.stall != Reply::Stall::head) {
            finishAnswer();
            return;
        }
        // The chunk delay also separates the head from the first piece.
        pumpLater(_reply.chunkDelayMs);
        return;
    }
    if (_reply.stall == Reply::Stall::head) {
        if (_reply.chunkDelayMs > 0) {
            _socket->write("X");  // a header line that never ends
            pumpLater(_reply.chunkDelayMs);
        }
        return;
    }
    // Pieces without a delay between them go out in one go, up to the write limit.
    for (;;) {
        if (_next >= _pieces.size()) {
            // A stream starts over with the first piece. With an empty body there is nothing to
            // repeat, so it stalls after the head.
            if (_reply.stall == Reply::Stall::stream && !_pieces.isEmpty()) {
                _next = 0;
            } else {
                if (_reply.stall == Reply::Stall::none) {
                    finishAnswer();
                }
                return;  // an endless body just stops talking
            }
        }
        QByteArray piece = _pieces[_next++];
        // With pieces of 4 bytes and resetAfter 6, the first goes out whole (4 < 6) and the second
        // is cut to 6 - 4 = 2 bytes before the reset. A finite body shorter than resetAfter ends
        // normally.
        if (_reply.resetAfter >= 0 && _bodySent + piece.size() >= _reply.resetAfter) {
            piece.truncate(_reply.resetAfter - _bodySent);
            _socket->write(_reply.framing == Reply::Framing::chunked && !piece.isEmpty()
                               ? chunkFrame(piece)
                               : piece);
            _socket->flush();
            // Let the bytes reach the client before the reset.
            QTimer::singleShot(50, this, [this] { reset(); });
            _answering = false;
            return;
        }
        _bodySent += piece.size();
        _socket->write(_reply.framing == Reply::Framing::chunked ? chunkFrame(piece) : piece);
        if (_reply.chunkDelayMs > 0) {
            pumpLater(_reply.chunkDelayMs);
            return;
        }
        // Without this check a stream with no delay would never leave the loop, and its buffer
        // would grow without bound.
        if (_socket->bytesToWrite() >= kWriteHighWater) {
            _waitingForDrain = true;
            return;
        }
    }
}

void Connection::finishAnswer() {
    if (!_reply.raw.isEmpty()) {
        _answering = false;
        // Pending bytes are still written before the socket closes. The request stays in flight
        // until closed() runs, as it does for the other closing answers below.
        _socket->disconnectFromHost();
        return;
    }
    if (_reply.framing == Reply::Framing::chunked && !_headOnly) {
        _socket->write("0\r\n\r\n");
    }
    _answering = false;
    if (_reply.close || _reply.framing == Reply::Framing::close) {
        _socket->disconnectFromHost();
        return;
    }
    setBusy(false);
    // A pipelined request may already be waiting.
    if (_in.contains("\r\n\r\n")) {
        // readyRead does not fire again for bytes already in _in, so the next request has to be
        // started from here.
        QTimer::singleShot(0, this, [this] { readMore(); });
    }
}

HttpServer::HttpServer(const QHostAddress& address, quint16 port) : d(new Private) {
    QObject::connect(&d->server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several waiting sockets. A Connection has no
        // parent: it deletes itself after closing, or the server's destructor does.
        while (auto* socket = d->server.nextPendingConnection()) {
            new Connection(d.get(), socket, ++d->connections);
        }
    });
    d->server.listen(address, port);
}

HttpServer::~HttpServer() {
    const auto open = d->open;
    for (auto* c : open) {
        delete c;
    }
}

bool HttpServer::listening() const {
    return d->server.isListening();
}

quint16 HttpServer::port() const {
    return d->server.serverPort();
}

QString HttpServer::url(const QString& path) const {
    // The path is filled in last, so that an escape in it such as "%20" is not taken for a place
    // marker by a later arg().
    return QStringLiteral("http://%1:%2%3")
        .arg(d->server.serverAddress().toString())
        .arg(port())
        .arg(path);
}

void HttpServer::on(const QString& path, Reply reply) {
    d->handlers[path] = [reply](const Received&) { return reply; };
}

void HttpServer::on(const QString& path, Handler handler) {
    d->handlers[path] = std::move(handler);
}

void HttpServer::setFallback(Handler handler) {
    d->fallback = std::move(handler);
}

QList<Received> HttpServer::requests() const {
    return d->requests;
}

int HttpServer::requestCount() const {
    return static_cast<int>(d->requests.size());
}

int HttpServer::requestCount(const QString& path) const {
    int n = 0;
    for (const auto& r : d->requests) {
        n += QString::fromLatin1(r.path()) == path ? 1 : 0;
    }
    return n;
}

int HttpServer::connectionCount() const {
    return d->connections;
}

int HttpServer::inFlight() const {
    return d->inFlight;
}

int HttpServer::maxInFlight() const {
    return d->maxInFlight;
}

int HttpServer::maxInFlightOnOnePath() const {
    int most = 0;
    for (const auto& [path, n] : d->pathMaxInFlight) {
        most = std::max(most, n);
    }
    return most;
}

int HttpServer::maxInFlight(const QString& path) const {
    const auto it = d->pathMaxInFlight.find(path);
    return it == d->pathMaxInFlight.end() ? 0 : it->second;
}

int HttpServer::openConnections() const {
    return static_cast<int>(d->open.size());
}

// Peaks restart from the answers still running, not from zero. Connection numbers start at 1
// again, so a connection that stayed open can share its number with a new one.
void HttpServer::clearRecords() {
    d->requests.clear();
    d->connections = 0;
    d->maxInFlight = d->inFlight;
    d->pathMaxInFlight = d->pathInFlight;
}

void HttpServer::dropConnections() {
    const auto open = d->open;
    for (auto* c : open) {
        c->drop();
    }
}

namespace {

// Least significant byte first: 0x01020304 becomes 04 03 02 01.
QByteArray le32(quint32 v) {
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<char>((v >> (8 * i)) & 0xff);
    }
    return out;
}

// The length is given because the zero bytes would otherwise end the string early.
const QByteArray kGzipHeader("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);

// Raw deflate of `in`, ending with the given flush mode.
QByteArray deflateRaw(z_stream& zs, const QByteArray& in, int flush) {
    QByteArray out;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = static_cast<uInt>(in.size());
    char buffer[16384];
    // A completely filled buffer means that zlib may hold more output, so the loop runs until a
    // call leaves room.
    do {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        ::deflate(&zs, flush);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - zs.avail_out));
    } while (zs.avail_out == 0 || zs.avail_in > 0);
    return out;
}

struct RawDeflater {
    z_stream zs{};
    RawDeflater() {
        // Negative window bits select raw deflate without zlib's own wrapper, as the gzip header
        // and trailer are added by hand.
        if (deflateInit2(&zs, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::runtime_error("deflateInit2 failed");
        }
    }
    ~RawDeflater() { deflateEnd(&zs); }
};

}  // namespace

QByteArray gzipEncode(const QByteArray& data) {
    RawDeflater deflater;
    QByteArray out = kGzipHeader;
    out += deflateRaw(deflater.zs, data, Z_FINISH);
    const auto crc =
        crc32(0L, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size()));
    // The trailer describes the uncompressed data: its CRC, then its size modulo 2^32.
    out += le32(static_cast<quint32>(crc));
    out += le32(static_cast<quint32>(data.size()));
    return out;
}

QByteArray gzipZeros(qint64 size) {
    // After a full flush the compressor starts afresh, so every further MiB of zeros compresses
    // to the same bytes: compress one block and repeat it.
    constexpr qint64 kBlock = 1 << 20;
    const QByteArray zeros(kBlock, '\0');
    RawDeflater deflater;
    QByteArray out = kGzipHeader;
    const qint64 blocks = size / kBlock;
    QByteArray block;
    uLong crc = crc32(0L, nullptr, 0);
    const uLong blockCrc =
        crc32(0L, reinterpret_cast<const Bytef*>(zeros.constData()), static_cast<uInt>(kBlock));
    for (qint64 i = 0; i < blocks; ++i) {
        // The first block starts a new stream and the second follows a full flush; the later ones
        // repeat the second. A size of 3 MiB + 5 gives three blocks and a tail of 5 bytes, while a
        // size below 1 MiB is all tail.
        if (i < 2) {
            block = deflateRaw(deflater.zs, zeros, Z_FULL_FLUSH);
        }
        out += block;
        // Derives the checksum of the joined data from both checksums and the second length,
        // without reading the zeros again.
        crc = crc32_combine(crc, blockCrc, kBlock);
    }
    const QByteArray tail(size % kBlock, '\0');
    out += deflateRaw(deflater.zs, tail, Z_FINISH);
    crc = crc32_combine(
        crc,
        crc32(0L, reinterpret_cast<const Bytef*>(tail.constData()), static_cast<uInt>(tail.size())),
        tail.size());
    out += le32(static_cast<quint32>(crc));
    // Only the low 32 bits fit: 5 GiB is stored as 1073741824.
    out += le32(static_cast<quint32>(size & 0xffffffff));
    return out;
}

quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Must be read before close(), after which serverPort() returns 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace tarnwick::test
