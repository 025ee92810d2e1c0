#pragma once

// One connection through the proxy before a scan, so that a proxy that does not work is said
// once instead of as a failure on every site.

#include "proxy.h"
#include "site.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace tarnwick {

enum class ProxyFault {
    none,
    unresolved,           // the proxy's host name has no address
    unreachable,          // refused, or no route to it
    timeout,              // no answer within the limit
    closed,               // it closed the connection without an answer
    credentialsNeeded,    // it wants a user name and password and none was given
    credentialsRejected,  // it refused the ones given
    other,                // anything else, in curl's words
};

struct ProxyCheckOutcome {
    ProxyFault fault = ProxyFault::none;
    QString proxy;   // the address, password masked; empty when the request goes direct
    QString detail;  // curl's words for `other`, and the limit in seconds for `timeout`

    bool ok() const { return fault == ProxyFault::none; }
    // "could not use the proxy <address>: <reason>", in English.
    QString message() const;
};

// The reason in English words.
QString proxyFaultText(const ProxyCheckOutcome& outcome);

// The root page of the site's profile host: reaching it proves the proxy carries requests to
// the catalogue without looking anyone up.
QUrl proxyCheckTarget(const Site& site);
// The check target of the first site whose requests take a proxy under the setting, so that a
// site the environment's no_proxy exempts does not stand for the others; none when every site
// goes direct.
std::optional<QUrl> proxyCheckTarget(const ProxySetting& setting, const SiteList& sites);

// Asks the proxy the setting gives for `target` to reach it. Any answer of the site (whatever
// its status) or a proxy's report that the site itself cannot be reached means the proxy
// works; only a failure at the proxy is a fault. Without a proxy for the target the outcome is
// ok at once. `done` runs once, from the event loop.
void checkProxy(const ProxySetting& setting, const QUrl& target, std::chrono::milliseconds timeout,
                std::function<void(const ProxyCheckOutcome&)> done);

}  // namespace tarnwick
