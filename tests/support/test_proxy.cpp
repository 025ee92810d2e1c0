/*
 * Runs a loopback proxy that speaks HTTP or SOCKS5, and a listener that drops its clients at once.
 * Each accepted socket gets a Conn, which gathers the client's bytes in one buffer and lets the
 * current stage take whole messages from it. Once a target is known it is recorded and looked up,
 * and open() connects to the asked port on this machine; from then on bytes are passed along
 * unread in both directions. Conns register themselves in a set the proxy holds, and its
 * destructor relies on that set to delete those still alive.
 */
#include "support/test_proxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QtEndian>

#include <set>

namespace tarnwick::test {

// One client connection: the proxy's hand-shake, then a byte pipe to the site.
struct TestProxy::Private {
    QTcpServer server;
    // Raw pointers: the Conn constructor adds itself and its destructor takes itself out, so an
    // entry here points to a live object.
    std::set<Conn*> conns;
};

// Has no parent and so owns itself: it goes either through finish(), when the client disconnects,
// or through the proxy's destructor.
struct TestProxy::Conn : QObject {
    // SOCKS5 goes greeting, auth (only if the proxy has a user), request, piping. HTTP goes head,
    // piping. A refusal or a failed connect ends in closing, where input is no longer parsed.
    enum class Stage { greeting, auth, request, head, piping, closing };

    ~Conn() override { proxy->d->conns.erase(this); }

    Conn(TestProxy* proxy, QTcpSocket* client) : proxy(proxy), client(client) {
        proxy->d->conns.insert(this);
        // The socket arrives as a child of the server; taking it over ties its life to this
        // connection.
        client->setParent(this);
        stage = proxy->_kind == Kind::http ? Stage::head : Stage::greeting;
        connect(client, &QTcpSocket::readyRead, this, [this] { readClient(); });
        connect(client, &QTcpSocket::disconnected, this, [this] { finish(); });
    }

    // One read may hold part of a message or several of them. A stage returns true when it took a
    // message and the next stage may try the rest, and false when it needs more bytes, has
    // refused, or has started the upstream connection.
    void readClient() {
        in += client->readAll();
        bool progress = true;
        while (progress && stage != Stage::closing) {
            progress = false;
            switch (stage) {
                case Stage::greeting:
                    progress = greeting();
                    break;
                case Stage::auth:
                    progress = auth();
                    break;
                case Stage::request:
                    progress = socksRequest();
                    break;
                case Stage::head:
                    progress = httpHead();
                    break;
                case Stage::piping:
                    if (!in.isEmpty() && upstream) {
                        upstream->write(in);
                        in.clear();
                    }
                    break;
                case Stage::closing:
                    break;
            }
        }
    }

    // SOCKS5: version, methods; the proxy picks user/password when it has one, else none.
    bool greeting() {
        // The second byte counts the methods that follow: 05 02 00 02 is complete at 2 + 2 = 4
        // bytes. The cast to quint8 keeps counts above 127 from turning negative where char is
        // signed.
        if (in.size() < 2 || in.size() < 2 + quint8(in[1])) {
            return false;
        }
        const QByteArray methods = in.mid(2, quint8(in[1]));
        in.remove(0, 2 + quint8(in[1]));
        const char wanted = proxy->_user.isEmpty() ? 0x00 : 0x02;
        if (!methods.contains(wanted)) {
            // FF tells the client that none of its methods is acceptable. The explicit length here
            // and in the other replies matters because a literal taken without one ends at its
            // first zero byte.
            close(QByteArray("\x05\xff", 2));
            return false;
        }
        client->write(QByteArray("\x05", 1) + QByteArray(1, wanted));
        stage = wanted == 0x02 ? Stage::auth : Stage::request;
        return true;
    }

    // The message is version, name length, name, password length, password. For "ana" and a
    // password of six characters the second length sits at index 5 and the whole takes 3 + 3 + 6 =
    // 12 bytes.
    bool auth() {
        if (in.size() < 2) {
            return false;
        }
        const int ulen = quint8(in[1]);
        // The first test must come first: it proves that index 2 + ulen exists before the second
        // one reads it.
        if (in.size() < 3 + ulen || in.size() < 3 + ulen + quint8(in[2 + ulen])) {
            return false;
        }
        const int plen = quint8(in[2 + ulen]);
        const QString user = QString::fromUtf8(in.mid(2, ulen));
        const QString password = QString::fromUtf8(in.mid(3 + ulen, plen));
        in.remove(0, 3 + ulen + plen);
        if (user != proxy->_user || password != proxy->_password) {
            close(QByteArray("\x01\x01", 2));
            return false;
        }
        client->write(QByteArray("\x01\x00", 2));
        stage = Stage::request;
        return true;
    }

    bool socksRequest() {
        // Five bytes are the least that show both the address type and, for a name, its length.
        if (in.size() < 5) {
            return false;
        }
        const int type = quint8(in[3]);
        int length = 0;
        QString host;
        if (type == 1) {
            // Four bytes of header, then four of address and two of port.
            length = 4 + 6;
            if (in.size() < length) {
                return false;
            }
            host = QHostAddress(qFromBigEndian<quint32>(in.constData() + 4)).toString();
        } else if (type == 3) {
            // Header, length byte, name, port: a name of 24 characters makes 5 + 24 + 2 = 31
            // bytes.
            length = 5 + quint8(in[4]) + 2;
            if (in.size() < length) {
                return false;
            }
            host = QString::fromUtf8(in.mid(5, quint8(in[4])));
        } else {
            close(QByteArray("\x05\x08\x00\x01\0\0\0\0\0\0", 10));
            return false;
        }
        // The port is the last two bytes for either address type, high byte first: 12 67 is 4711.
        const quint16 port = qFromBigEndian<quint16>(in.constData() + length - 2);
        in.remove(0, length);
        // Recorded before the lookup, so that a refused host still shows up in targets().
        proxy->_targets << host + QLatin1Char(':') + QString::number(port);
        if (!proxy->resolves(host)) {
            close(QByteArray("\x05\x04\x00\x01\0\0\0\0\0\0", 10));
            return false;
        }
        open(port,
             QByteArray("\x05\x00\x00\x01\x7f\x00\x00\x01", 8) + QByteArray(1, char(port >> 8)) +
                 QByteArray(1, char(port & 0xff)),
             QByteArray("\x05\x05\x00\x01\0\0\0\0\0\0", 10));
        // False although the request was taken: nothing more can be parsed, and bytes that came
        // along wait in the buffer until the upstream connects.
        return false;
    }

    // HTTP: CONNECT host:port, or a request whose target is a whole address.
    bool httpHead() {
        const qsizetype end = in.indexOf("\r\n\r\n");
        if (end < 0) {
            return false;
        }
        QList<QByteArray> lines = in.left(end).split('\n');
        // Drops the head and its blank line; what stays is the start of a body or early tunnel
        // bytes.
        in.remove(0, end + 4);
        const QList<QByteArray> words = lines.takeFirst().trimmed().split(' ');
        if (words.size() < 3) {
            close("HTTP/1.1 400 Bad Request\r\ncontent-length: 0\r\nconnection: close\r\n\r\n");
            return false;
        }
        QByteArray headers;
        QByteArray authorization;
        for (const QByteArray& raw : lines) {
            const QByteArray line = raw.trimmed();
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            // The proxy's credentials are taken out here and not passed on to the site. The
            // connection headers go too, since the forwarded head gets its own.
            if (name == "proxy-authorization") {
                authorization = line.mid(colon + 1).trimmed();
            } else if (name != "proxy-connection" && name != "connection" && !line.isEmpty()) {
                headers += line + "\r\n";
            }
        }
        if (!proxy->_user.isEmpty() &&
            authorization !=
                "Basic " +
                    (proxy->_user + QLatin1Char(':') + proxy->_password).toUtf8().toBase64()) {
            close(
                "HTTP/1.1 407 Proxy Authentication Required\r\n"
                "proxy-authenticate: Basic realm=\"test\"\r\ncontent-length: 0\r\n"
                "connection: close\r\n\r\n");
            return false;
        }
        const QByteArray method = words[0];
        QString host;
        quint16 port = 80;
        QByteArray forward;
        if (method == "CONNECT") {
            const QByteArray authority = words[1];
            // Splits at the last colon, so "localhost:4711" gives the host "localhost" and port
            // 4711.
            host = QString::fromUtf8(authority.left(authority.lastIndexOf(':')));
            port = authority.mid(authority.lastIndexOf(':') + 1).toUShort();
        } else {
            const QUrl url(QString::fromUtf8(words[1]));
            host = url.host();
            port = quint16(url.port(80));
            const QByteArray path =
                url.path(QUrl::FullyEncoded).toUtf8() +
                (url.hasQuery() ? "?" + url.query(QUrl::FullyEncoded).toUtf8() : QByteArray());
            // The site gets the path form: a whole address with path /u/ana and query x=1 becomes
            // "GET /u/ana?x=1 HTTP/1.1". Asking it to close matters because only the first head on
            // a connection is parsed, and the site's disconnect is what ends the client's side.
            forward = method + ' ' + (path.isEmpty() ? QByteArray("/") : path) + ' ' + words[2] +
                      "\r\n" + headers + "connection: close\r\n\r\n";
        }
        proxy->_targets << host + QLatin1Char(':') + QString::number(port);
        const QByteArray failed =
            "HTTP/1.1 502 Bad Gateway\r\ncontent-length: 0\r\nconnection: close\r\n\r\n";
        if (!proxy->resolves(host)) {
            close(failed);
            return false;
        }
        if (method == "CONNECT") {
            open(port, "HTTP/1.1 200 Connection established\r\n\r\n", failed);
        } else {
            open(port, {}, failed, forward);
        }
        return false;
    }

    // `established` goes to the client and `forward` to the site once connected; `failed` goes to
    // the client if the connection never comes about. A plain HTTP request has an empty
    // `established`, as the site's own answer is the reply.
    void open(quint16 port, QByteArray established, QByteArray failed, QByteArray forward = {}) {
        stage = Stage::piping;
        upstream = new QTcpSocket(this);
        connect(upstream, &QTcpSocket::connected, this, [this, established, forward] {
            client->write(established);
            upstream->write(forward + in);
            in.clear();
        });
        connect(upstream, &QTcpSocket::readyRead, this,
                [this] { client->write(upstream->readAll()); });
        connect(upstream, &QTcpSocket::errorOccurred, this, [this, failed] {
            // A site that closes after answering is reported as an error too; wasConnected keeps
            // the failure reply from being added to an answer already passed on.
            if (upstream->state() != QAbstractSocket::ConnectedState && !wasConnected) {
                close(failed);
            }
        });
        connect(upstream, &QTcpSocket::connected, this, [this] { wasConnected = true; });
        connect(upstream, &QTcpSocket::disconnected, this, [this] {
            if (upstream->isOpen() && client->isOpen()) {
                // Passes on what is still unread before the client is closed; disconnectFromHost()
                // then lets pending writes go out first.
                client->write(upstream->readAll());
            }
            client->disconnectFromHost();
        });
        // The host was only checked by resolves(); the connection itself goes to this machine
        // whatever the name.
        upstream->connectToHost(QHostAddress::LocalHost, port);
    }

    void close(const QByteArray& last) {
        // Set first, so that the loop in readClient() stops and later input is left unparsed.
        stage = Stage::closing;
        client->write(last);
        client->disconnectFromHost();
    }

    void finish() {
        if (upstream) {
            upstream->disconnectFromHost();
        }
        // Deferred because this runs inside a signal of the client socket, a child that deleting
        // now would destroy in mid-emission.
        deleteLater();
    }

    TestProxy* proxy;
    QTcpSocket* client;
    // Null until open() runs, which finish() and stop() check for.
    QPointer<QTcpSocket> upstream;
    QByteArray in;
    Stage stage;
    bool wasConnected = false;
};

TestProxy::TestProxy(Kind kind, QString user, QString password)
    : _kind(kind),
      _user(std::move(user)),
      _password(std::move(password)),
      d(std::make_unique<Private>()) {
    // Port 0 lets the system choose a free port, which port() then reports.
    d->server.listen(QHostAddress::LocalHost, 0);
    connect(&d->server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = d->server.nextPendingConnection()) {
            // Counts accepted clients, before any hand-shake or password check.
            ++_connections;
            new Conn(this, socket);
        }
    });
}

TestProxy::~TestProxy() {
    d->server.close();
    // Each delete removes its own entry, so the loop ends. It has to run here, while `d` still
    // exists for the Conn destructor to use.
    while (!d->conns.empty()) {
        delete *d->conns.begin();
    }
}

quint16 TestProxy::port() const {
    return d->server.serverPort();
}

QString TestProxy::address(const QString& scheme, const QString& user,
                           const QString& password) const {
    QString credentials;
    if (!user.isEmpty()) {
        // Percent-encoding keeps signs such as ':' and '@' in a name or password from being read
        // as separators: "a:b" becomes "a%3Ab". Without a user the password is left out.
        credentials = QString::fromLatin1(QUrl::toPercentEncoding(user));
        if (!password.isEmpty()) {
            credentials +=
                QLatin1Char(':') + QString::fromLatin1(QUrl::toPercentEncoding(password));
        }
        credentials += QLatin1Char('@');
    }
    return scheme + QLatin1String("://") + credentials + QLatin1String("127.0.0.1:") +
           QString::number(port());
}

bool TestProxy::resolves(const QString& host) const {
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") ||
           _hosts.contains(host.toLower());
}

void TestProxy::stop() {
    d->server.close();
    // Walks a copy because aborting sockets triggers their handlers. finish() only defers
    // deletion, so the pointers stay valid through the loop.
    const std::set<Conn*> conns = d->conns;
    for (Conn* conn : conns) {
        if (conn->upstream) {
            conn->upstream->abort();
        }
        conn->client->abort();
    }
}

struct ClosingServer::Private {
    QTcpServer server;
};

ClosingServer::ClosingServer() : d(std::make_unique<Private>()) {
    d->server.listen(QHostAddress::LocalHost, 0);
    connect(&d->server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = d->server.nextPendingConnection()) {
            ++_accepted;
            socket->abort();
            socket->deleteLater();
        }
    });
}

ClosingServer::~ClosingServer() = default;

quint16 ClosingServer::port() const {
    return d->server.serverPort();
}

}  // namespace tarnwick::test
