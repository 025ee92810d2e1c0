#pragma once

// The window's proxy choice in the settings store. The password of a manual address never
// reaches the store: it is split off here and kept by the caller (the desktop's keyring, or
// the session only).

#include "proxy.h"
#include "settings.h"

namespace tarnwick {

enum class ProxyChoice { system, direct, manual, tor };

// "system", "direct", "manual", "tor"; anything else reads as system.
ProxyChoice storedProxyChoice(const Settings& settings);
void storeProxyChoice(Settings& settings, ProxyChoice choice);

// The manual address as stored: never with a password.
QString storedProxyAddress(const Settings& settings);
// Stores the address without its password and returns the password it held ("" when none).
QString storeProxyAddress(Settings& settings, const QString& typed);

// The setting the requests use: the manual address gets `password` back when it has a user.
ProxySetting proxySettingFrom(const Settings& settings, const QString& password);

}  // namespace tarnwick
