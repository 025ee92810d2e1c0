#pragma once

// The option rows more than one command takes, with the help and summary texts they share.

#include "command.h"

namespace tarnwick {

CommandOption jsonOption(const QString& help, const QString& summary);
CommandOption quietOption();
// The report file, for the commands that write one; help and summary are the same line.
CommandOption outOption(const QString& help);
CommandOption coreOption();
CommandOption siteOption();
CommandOption categoryOption();
CommandOption regionOption();
CommandOption timeoutOption();
CommandOption concurrencyOption(const QString& help, const QString& summary);
CommandOption proxyOption(const QString& help);
CommandOption noProxyOption(const QString& help);

}  // namespace tarnwick
