#pragma once

// The proxy options of every command that makes requests (--proxy URL, --no-proxy) and the one
// connection through the proxy before the first request.

#include "cli_support.h"
#include "proxy.h"

#include <QUrl>

#include <chrono>

namespace tarnwick {

// The long names to add to a command's schema.
inline const QString kProxyOption = QStringLiteral("proxy");
inline const QString kNoProxyFlag = QStringLiteral("no-proxy");

// The environment without either option. Throws a usage CliError for a bad address or both
// options at once.
ProxySetting proxyFromArgs(const Args& args);

// Makes one connection through the proxy the setting gives for `target`; when the proxy does
// not work, throws a CliError (code "proxy", exit 4) with "could not use the proxy <address>:
// <reason>", password masked. Returns at once when the target goes direct.
void requireWorkingProxy(const ProxySetting& setting, const QUrl& target,
                         std::chrono::milliseconds timeout);

}  // namespace tarnwick
