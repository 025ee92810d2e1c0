/*
 * Parses, validates and rewrites proxy addresses, and picks the address a request takes from a
 * setting or the environment. Validation cuts the text into parts and reports the first problem it
 * meets, while masking and password changes work by offsets in the raw text, so they also handle
 * addresses that validation refuses. The choice of a proxy depends on the setting's mode and, in
 * system mode, on environment variables read afresh on each call. Its plain result carries the
 * password, and the masked variant is built on top of it.
 */
#include "proxy.h"

#include <QRegularExpression>
#include <QStringList>

namespace tarnwick {

namespace {

// Lower-case names only, so a caller must lower-case a scheme before looking it up here.
const QStringList& schemes() {
    static const QStringList all{QStringLiteral("http"),   QStringLiteral("https"),
                                 QStringLiteral("socks4"), QStringLiteral("socks4a"),
                                 QStringLiteral("socks5"), QStringLiteral("socks5h")};
    return all;
}

// Where the credentials of an address stand. The scheme counts only when it looks like one, so
// that a "://" inside a password is not taken for it; the credentials end at the last "@"
// whatever comes before it, as a password may hold "@", "/", "?" or "#" unencoded.
struct Credentials {
    qsizetype start = 0;   // after "scheme://", or 0
    qsizetype at = -1;     // the "@" that ends them; -1 when there are none
    // Counted from the start of the whole address, like the two offsets above, so all three can
    // cut the same string directly.
    qsizetype colon = -1;  // the ":" before the password; -1 when there is none

    bool present() const { return at >= 0; }
    bool hasPassword() const { return colon >= 0; }
};

Credentials credentialsOf(const QString& address) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    Credentials found;
    const QRegularExpressionMatch match = scheme.match(address);
    found.start = match.hasMatch() ? match.capturedLength() : 0;
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    // Also covers a missing "@", where lastIndexOf gives -1 and start is at least 0.
    if (at < found.start) {
        return found;
    }
    found.at = at;
    const qsizetype colon = address.indexOf(QLatin1Char(':'), found.start);
    found.colon = colon >= 0 && colon < at ? colon : -1;
    return found;
}

// The address with its password replaced by `password` (nothing: without it).
QString withPasswordText(const QString& address, const QString& password, bool keepColon) {
    const Credentials c = credentialsOf(address);
    if (!c.hasPassword()) {
        return address;
    }
    // left() stops before the ":" and mid() starts at the "@", so the colon vanishes with the
    // password unless keepColon puts it back.
    return address.left(c.colon) + (keepColon ? QLatin1Char(':') + password : QString()) +
           address.mid(c.at);
}

struct Parts {
    QString scheme;
    QString userInfo;
    bool hasUserInfo = false;
    QString hostPort;
    QString rest;  // path, query or fragment
};

// Cuts the address at its separators and leaves it to the caller to judge the pieces. Nothing is
// returned when "://" is missing or has no text before it.
std::optional<Parts> split(const QString& address) {
    const qsizetype mark = address.indexOf(QLatin1String("://"));
    if (mark <= 0) {
        return std::nullopt;
    }
    Parts parts;
    parts.scheme = address.left(mark);
    QString authority = address.mid(mark + 3);
    // The credentials are cut off before the path is looked for. Searching for "/" first would
    // break a password such as "a/b" in two and report a wrong host instead of the unencoded
    // character.
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        parts.hasUserInfo = true;
        parts.userInfo = authority.left(at);
        authority = authority.mid(at + 1);
    }
    const qsizetype end = authority.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0) {
        parts.rest = authority.mid(end);
        authority.truncate(end);
    }
    parts.hostPort = authority;
    return parts;
}

}  // namespace

// Each step returns at the first problem. The host, port, user and password are filled in only
// after all checks have passed, so on a problem they keep their defaults; the scheme is set as
// soon as it has been split off.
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
    // libcurl would take the first "@" for the end of the credentials and fail later with a
    // host name that cannot be resolved.
    static const QRegularExpression unencoded(QStringLiteral("[@/?#\\s]"));
    if (parts->hasUserInfo && parts->userInfo.contains(unencoded)) {
        check.problem = ProxyAddressProblem::unencodedCredentials;
        return check;
    }
    QString host = parts->hostPort;
    QString port;
    // An IPv6 address has colons of its own, so its brackets mark where the host ends. They stay
    // in the host: "[::1]:9050" gives "[::1]" and port "9050".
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
        // Drops the ":"; an empty port stays empty and is refused below as badPort.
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
    // Starting from false for an empty port makes "h" and "h:" fail in the same way as "h:abc".
    bool numeric = !port.isEmpty();
    for (const QChar c : port) {
        numeric = numeric && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }
    // The length limit keeps toInt within range. Text that is not a number becomes 0, which the
    // range test below refuses together with a real 0, and "99999" is converted and then refused
    // as too large.
    const int portNumber = numeric && port.size() <= 5 ? port.toInt() : 0;
    if (portNumber < 1 || portNumber > 65535) {
        check.problem = ProxyAddressProblem::badPort;
        return check;
    }
    // A single trailing "/" is accepted, as it adds nothing to the address.
    if (!parts->rest.isEmpty() && parts->rest != QLatin1String("/")) {
        check.problem = ProxyAddressProblem::hasPath;
        return check;
    }
    check.host = host;
    check.port = portNumber;
    if (parts->hasUserInfo) {
        // The first ":" separates, so a password may hold more of them. Decoding comes after the
        // cut, which lets "a%3Ab:c:d" give the user "a:b" and the password "c:d".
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
        case ProxyAddressProblem::unencodedCredentials:
            return QStringLiteral(
                "the user name or password holds a character that must be percent-encoded: "
                "write @ as %40, / as %2F, ? as %3F, # as %23, a space as %20 and a tab as %09");
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return {};
}

QString maskedProxyAddress(const QString& address) {
    return withPasswordText(address.trimmed(), QStringLiteral("***"), true);
}

QString proxyAddressWithoutPassword(const QString& address) {
    return withPasswordText(address.trimmed(), {}, false);
}

QString proxyAddressWithPassword(const QString& address, const QString& password) {
    const QString bare = proxyAddressWithoutPassword(address);
    const Credentials c = credentialsOf(bare);
    if (!c.present() || password.isEmpty()) {
        return bare;
    }
    return bare.left(c.at) + QLatin1Char(':') +
           QString::fromLatin1(QUrl::toPercentEncoding(password)) + bare.mid(c.at);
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
    return maskedProxyAddress(effectiveProxyAddress(setting, url));
}

// The manual and direct modes return before the environment is read, so no_proxy has no effect on
// them.
QString effectiveProxyAddress(const ProxySetting& setting, const QUrl& url) {
    switch (setting.mode) {
        case ProxySetting::Mode::direct:
            return {};
        case ProxySetting::Mode::manual:
            return setting.address.trimmed();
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
    // A variable that is set but empty counts as unset, here and in the choice between the two
    // spellings above.
    if (found.isEmpty()) {
        found = env("all_proxy").isEmpty() ? env("ALL_PROXY") : env("all_proxy");
    }
    return found.trimmed();
}

QString proxyModeName(ProxySetting::Mode mode) {
    switch (mode) {
        case ProxySetting::Mode::direct:
            return QStringLiteral("direct");
        case ProxySetting::Mode::manual:
            return QStringLiteral("manual");
        // Leaves the switch so that system shares the final return, which also gives a value
        // outside the enumerators a name.
        case ProxySetting::Mode::system:
            break;
    }
    return QStringLiteral("system");
}

// Compares with the names proxyModeName gives, so the two directions cannot drift apart. The match
// is case-sensitive, and a new mode must be added to this list to be recognised.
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
