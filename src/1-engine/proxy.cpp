#include "proxy.h"

#include <QRegularExpression>
#include <QStringList>

namespace tarnwick {

namespace {

const QStringList& schemes() {
    static const QStringList all{QStringLiteral("http"),   QStringLiteral("https"),
                                 QStringLiteral("socks4"), QStringLiteral("socks4a"),
                                 QStringLiteral("socks5"), QStringLiteral("socks5h")};
    return all;
}

// The text between "://" and the host: "user:password" or "user", or nothing.
struct Parts {
    QString scheme;
    QString userInfo;
    bool hasUserInfo = false;
    QString hostPort;
    QString rest;  // path, query or fragment
};

std::optional<Parts> split(const QString& address) {
    const qsizetype mark = address.indexOf(QLatin1String("://"));
    if (mark <= 0) {
        return std::nullopt;
    }
    Parts parts;
    parts.scheme = address.left(mark);
    QString authority = address.mid(mark + 3);
    const qsizetype end = authority.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0) {
        parts.rest = authority.mid(end);
        authority.truncate(end);
    }
    // The last "@" ends the user part: a password may hold an unencoded "@".
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        parts.hasUserInfo = true;
        parts.userInfo = authority.left(at);
        parts.hostPort = authority.mid(at + 1);
    } else {
        parts.hostPort = authority;
    }
    return parts;
}

QString join(const Parts& parts, const QString& userInfo, bool hasUserInfo) {
    return parts.scheme + QLatin1String("://") +
           (hasUserInfo ? userInfo + QLatin1Char('@') : QString()) + parts.hostPort + parts.rest;
}

}  // namespace

ProxyAddressCheck checkProxyAddress(const QString& typed) {
    ProxyAddressCheck check;
    const QString address = typed.trimmed();
    if (address.isEmpty()) {
        check.problem = ProxyAddressProblem::empty;
        return check;
    }
    const std::optional<Parts> parts = split(address);
    if (!parts) {
        check.problem = ProxyAddressProblem::noScheme;
        return check;
    }
    check.scheme = parts->scheme.toLower();
    if (!schemes().contains(check.scheme)) {
        check.problem = ProxyAddressProblem::unknownScheme;
        return check;
    }
    QString host = parts->hostPort;
    QString port;
    if (host.startsWith(QLatin1Char('['))) {
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        if (close < 0) {
            check.problem = ProxyAddressProblem::noHost;
            return check;
        }
        port = host.mid(close + 1);
        host = host.left(close + 1);
        if (!port.isEmpty() && !port.startsWith(QLatin1Char(':'))) {
            check.problem = ProxyAddressProblem::badPort;
            return check;
        }
        port = port.mid(1);
    } else {
        const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            port = host.mid(colon + 1);
            host.truncate(colon);
        }
    }
    if (host.isEmpty() || host == QLatin1String("[]") ||
        host.contains(QRegularExpression(QStringLiteral("\\s")))) {
        check.problem = ProxyAddressProblem::noHost;
        return check;
    }
    bool numeric = !port.isEmpty();
    for (const QChar c : port) {
        numeric = numeric && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }
    const int portNumber = numeric && port.size() <= 5 ? port.toInt() : 0;
    if (portNumber < 1 || portNumber > 65535) {
        check.problem = ProxyAddressProblem::badPort;
        return check;
    }
    if (!parts->rest.isEmpty() && parts->rest != QLatin1String("/")) {
        check.problem = ProxyAddressProblem::hasPath;
        return check;
    }
    check.host = host;
    check.port = portNumber;
    if (parts->hasUserInfo) {
        const qsizetype colon = parts->userInfo.indexOf(QLatin1Char(':'));
        const QString user = colon < 0 ? parts->userInfo : parts->userInfo.left(colon);
        check.user = QUrl::fromPercentEncoding(user.toUtf8());
        if (colon >= 0) {
            check.password = QUrl::fromPercentEncoding(parts->userInfo.mid(colon + 1).toUtf8());
        }
    }
    return check;
}

QString proxyProblemText(ProxyAddressProblem problem) {
    switch (problem) {
        case ProxyAddressProblem::empty:
            return QStringLiteral("the address is empty");
        case ProxyAddressProblem::noScheme:
            return QStringLiteral("the address needs a scheme, as in socks5h://127.0.0.1:9050");
        case ProxyAddressProblem::unknownScheme:
            return QStringLiteral(
                "the scheme must be http, https, socks4, socks4a, socks5 or socks5h");
        case ProxyAddressProblem::noHost:
            return QStringLiteral("the address has no host");
        case ProxyAddressProblem::badPort:
            return QStringLiteral("the address needs a port from 1 to 65535");
        case ProxyAddressProblem::hasPath:
            return QStringLiteral("a proxy address ends after the port");
    }
    return {};
}

QString maskedProxyAddress(const QString& address) {
    const std::optional<Parts> parts = split(address.trimmed());
    if (!parts || !parts->hasUserInfo) {
        return address.trimmed();
    }
    const qsizetype colon = parts->userInfo.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        return address.trimmed();
    }
    return join(*parts, parts->userInfo.left(colon) + QLatin1String(":***"), true);
}

QString proxyAddressWithoutPassword(const QString& address) {
    const std::optional<Parts> parts = split(address.trimmed());
    if (!parts || !parts->hasUserInfo) {
        return address.trimmed();
    }
    const qsizetype colon = parts->userInfo.indexOf(QLatin1Char(':'));
    return colon < 0 ? address.trimmed() : join(*parts, parts->userInfo.left(colon), true);
}

QString proxyAddressWithPassword(const QString& address, const QString& password) {
    const QString bare = proxyAddressWithoutPassword(address);
    const std::optional<Parts> parts = split(bare);
    if (!parts || !parts->hasUserInfo || password.isEmpty()) {
        return bare;
    }
    return join(
        *parts,
        parts->userInfo + QLatin1Char(':') + QString::fromLatin1(QUrl::toPercentEncoding(password)),
        true);
}

}  // namespace tarnwick

namespace tarnwick {

namespace {

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

bool excludedByNoProxy(const QString& host) {
    QString list = env("no_proxy");
    if (list.isEmpty()) {
        list = env("NO_PROXY");
    }
    const QString name = host.toLower();
    for (QString entry : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        entry = entry.trimmed().toLower();
        if (entry.startsWith(QLatin1Char('.'))) {
            entry = entry.mid(1);
        }
        if (entry == QLatin1String("*") || name == entry ||
            name.endsWith(QLatin1Char('.') + entry)) {
            return true;
        }
    }
    return false;
}

}  // namespace

QString effectiveProxy(const ProxySetting& setting, const QUrl& url) {
    switch (setting.mode) {
        case ProxySetting::Mode::direct:
            return {};
        case ProxySetting::Mode::manual:
            return maskedProxyAddress(setting.address);
        case ProxySetting::Mode::system:
            break;
    }
    if (excludedByNoProxy(url.host())) {
        return {};
    }
    // curl reads http_proxy in lower case only (HTTP_PROXY may come from a CGI request).
    QString found = url.scheme() == QLatin1String("https")
                        ? (env("https_proxy").isEmpty() ? env("HTTPS_PROXY") : env("https_proxy"))
                        : env("http_proxy");
    if (found.isEmpty()) {
        found = env("all_proxy").isEmpty() ? env("ALL_PROXY") : env("all_proxy");
    }
    return maskedProxyAddress(found);
}

QString proxyModeName(ProxySetting::Mode mode) {
    switch (mode) {
        case ProxySetting::Mode::direct:
            return QStringLiteral("direct");
        case ProxySetting::Mode::manual:
            return QStringLiteral("manual");
        case ProxySetting::Mode::system:
            break;
    }
    return QStringLiteral("system");
}

std::optional<ProxySetting::Mode> proxyModeFromName(const QString& name) {
    for (const auto mode :
         {ProxySetting::Mode::system, ProxySetting::Mode::direct, ProxySetting::Mode::manual}) {
        if (name == proxyModeName(mode)) {
            return mode;
        }
    }
    return std::nullopt;
}

}  // namespace tarnwick
