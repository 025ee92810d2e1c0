#pragma once

// The proxy options of every command that makes requests (--proxy URL, --no-proxy) and the one
// connection through the proxy before the first request.

#include "cli_support.h"
#include "proxy.h"
#include "site.h"

#include <QUrl>

#include <chrono>

namespace tarnwick {

// The long names to add to a command's schema.
inline const QString kProxyOption = QStringLiteral("proxy");
inline const QString kNoProxyFlag = QStringLiteral("no-proxy");

// The environment without either option. Throws a usage CliError for a bad address or both
// options at once.
ProxySetting proxyFromArgs(const Args& args);

// Makes one connection through the proxy to the first of the sites that goes through one;
// when the proxy does not work, throws a CliError (code "proxy", exit 4) with "could not use the
// proxy <address>: <reason>", password masked. Returns at once when every site goes direct.
void requireWorkingProxy(const ProxySetting& setting, const SiteList& sites,
                         std::chrono::milliseconds timeout);

}  // namespace tarnwick
