#pragma once

// The option rows more than one command takes, with the help and summary texts they share.

#include "command.h"

namespace tarnwick {

CommandOption jsonOption(const QString& help, const QString& summary);
CommandOption quietOption();
CommandOption coreOption();
CommandOption siteOption();
CommandOption categoryOption();
CommandOption regionOption();
CommandOption timeoutOption();
CommandOption concurrencyOption(const QString& help, const QString& summary);
CommandOption proxyOption(const QString& help);
CommandOption noProxyOption(const QString& help);

}  // namespace tarnwick
