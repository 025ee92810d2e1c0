#pragma once

// Which proxy the program's requests take, and the checks of a proxy address. libcurl does the
// proxying; this only says which one to use.

#include <QString>
#include <QUrl>

#include <optional>

namespace tarnwick {

struct ProxySetting {
    enum class Mode {
        system,  // the environment's variables, as curl reads them
        direct,  // no proxy, whatever the environment says
        manual,  // one address (with its credentials, when it has any)
    };
    Mode mode = Mode::system;
    // scheme://[user:password@]host:port; only for manual.
    QString address;

    static ProxySetting system() { return {}; }
    static ProxySetting direct() { return {Mode::direct, {}}; }
    static ProxySetting manual(QString address) { return {Mode::manual, std::move(address)}; }

    bool operator==(const ProxySetting&) const = default;
};

// "system", "direct", "manual": the mode as it is passed between the window and the host.
QString proxyModeName(ProxySetting::Mode mode);
// None for an unknown name.
std::optional<ProxySetting::Mode> proxyModeFromName(const QString& name);

// Resolves names through Tor itself, so no name lookup leaves the machine.
inline QString torProxyAddress() {
    return QStringLiteral("socks5h://127.0.0.1:9050");
}

// What is wrong with a typed proxy address. Checked in this order, except that the credentials
// are looked at right after the scheme.
enum class ProxyAddressProblem {
    empty,
    noScheme,
    unknownScheme,
    noHost,
    badPort,
    hasPath,
    unencodedCredentials,  // "@", "/", "?", "#" or white space not percent-encoded
};

struct ProxyAddressCheck {
    std::optional<ProxyAddressProblem> problem;
    QString scheme;  // lower case
    QString host;
    int port = 0;
    QString user;      // decoded
    QString password;  // decoded; empty when none is given

    bool ok() const { return !problem.has_value(); }
};

// Checks scheme://[user:password@]host:port with scheme http, https, socks4, socks4a, socks5
// or socks5h.
ProxyAddressCheck checkProxyAddress(const QString& address);
// The problem in English words, for the command line.
QString proxyProblemText(ProxyAddressProblem problem);

// The address with its password written as ***: for every message, log line and detail. Any
// form is masked, with or without a scheme, and whatever the password holds unencoded.
QString maskedProxyAddress(const QString& address);
// The address with the password set (percent-encoded); an empty password removes it.
QString proxyAddressWithPassword(const QString& address, const QString& password);
// The address without its password.
QString proxyAddressWithoutPassword(const QString& address);

}  // namespace tarnwick

namespace tarnwick {

// The proxy a request for `url` takes under the setting, as curl picks it from the environment
// (http_proxy, https_proxy, all_proxy and no_proxy, with their upper-case forms where curl reads
// them), with the password masked; empty when the request goes direct.
QString effectiveProxy(const ProxySetting& setting, const QUrl& url);
// The same address with its password: only for the checks that must read it, never shown.
QString effectiveProxyAddress(const ProxySetting& setting, const QUrl& url);

}  // namespace tarnwick
