#pragma once

// Small proxies for tests, on 127.0.0.1 in the test's own event loop: an HTTP proxy (requests in
// absolute form and CONNECT tunnels) and a SOCKS5 proxy, each with or without a user name and
// password. Host names registered with addHost() are known only to the proxy (they map to
// 127.0.0.1), so a site under such a name can only have been reached through it.
//
//   TestProxy proxy(TestProxy::Kind::socks5, "ana", "s3cret");
//   proxy.addHost("profiles.proxy-only.test");
//   scan through proxy.address("socks5h", "ana", "s3cret") ...
//   proxy.targets()   // "profiles.proxy-only.test:4711", ... in the order asked for

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace tarnwick::test {

// Reserved for tests: no resolver on the machine knows it, only the test proxies do.
inline const QString kProxyOnlyHost = QStringLiteral("profiles.proxy-only.test");

class TestProxy : public QObject {
public:
    enum class Kind { http, socks5 };

    explicit TestProxy(Kind kind, QString user = {}, QString password = {});
    ~TestProxy() override;

    void addHost(const QString& name) { _hosts.insert(name.toLower()); }
    quint16 port() const;
    // scheme://[user:password@]127.0.0.1:port
    QString address(const QString& scheme, const QString& user = {},
                    const QString& password = {}) const;

    int connectionCount() const { return _connections; }
    // host:port of every forward or tunnel asked for (also refused ones).
    QStringList targets() const { return _targets; }
    // Stops listening and drops every connection, as a proxy that dies.
    void stop();

    struct Conn;

private:
    friend struct Conn;
    bool resolves(const QString& host) const;

    Kind _kind;
    QString _user;
    QString _password;
    QSet<QString> _hosts;
    int _connections = 0;
    QStringList _targets;
    struct Private;
    std::unique_ptr<Private> d;
};

// A listener that accepts connections and closes them at once without a byte.
class ClosingServer : public QObject {
public:
    ClosingServer();
    ~ClosingServer() override;
    quint16 port() const;
    int accepted() const { return _accepted; }

private:
    struct Private;
    std::unique_ptr<Private> d;
    int _accepted = 0;
};

}  // namespace tarnwick::test
