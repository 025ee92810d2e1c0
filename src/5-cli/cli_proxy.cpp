/*
 * Turns the two proxy options into one setting, and tries a setting out by waiting for the check's
 * callback and turning its answer into a plain return or a thrown error.
 */
#include "cli_proxy.h"

#include "proxy_check.h"

#include <QEventLoop>

#include <optional>

namespace tarnwick {

ProxySetting proxyFromArgs(const Args& args) {
    const std::optional<QString> address = args.value(kProxyOption);
    if (address && args.has(kNoProxyFlag)) {
        throw CliError::usage(QStringLiteral("--proxy and --no-proxy cannot be used together"));
    }
    if (args.has(kNoProxyFlag)) {
        return ProxySetting::direct();
    }
    if (!address) {
        return ProxySetting::system();
    }
    const ProxyAddressCheck check = checkProxyAddress(*address);
    if (!check.ok()) {
        throw CliError::usage(
            QStringLiteral("--proxy %1: %2")
                .arg(maskedProxyAddress(*address), proxyProblemText(*check.problem)));
    }
    return ProxySetting::manual(address->trimmed());
}

void requireWorkingProxy(const ProxySetting& setting, const SiteList& sites,
                         std::chrono::milliseconds timeout) {
    const std::optional<QUrl> target = proxyCheckTarget(setting, sites);
    if (!target) {
        return;
    }
    std::optional<ProxyCheckOutcome> outcome;
    QEventLoop loop;
    checkProxy(setting, *target, timeout, [&](const ProxyCheckOutcome& o) {
        outcome = o;
        loop.quit();
    });
    // If the callback has run before checkProxy returns, its quit() came before the loop started
    // and had no effect; entering exec() then would wait for a quit that has already been spent.
    if (!outcome) {
        loop.exec();
    }
    if (!outcome->ok()) {
        throw CliError(QStringLiteral("proxy"), outcome->message(), 4);
    }
}

}  // namespace tarnwick
