/*
 * Translates the proxy choice and address between the settings store and the ProxySetting used for
 * requests. A typed address is split on the way in: the bare address is stored and the password
 * goes back to the caller, who hands it in again to proxySettingFrom, where the two are joined.
 */
#include "proxy_settings.h"

namespace tarnwick {

namespace {

const QString kChoiceKey = QStringLiteral("proxyMode");
const QString kAddressKey = QStringLiteral("proxyAddress");

}  // namespace

ProxyChoice storedProxyChoice(const Settings& settings) {
    const QString value = settings.storedText(kChoiceKey, QStringLiteral("system"));
    if (value == QLatin1String("direct")) {
        return ProxyChoice::direct;
    }
    if (value == QLatin1String("manual")) {
        return ProxyChoice::manual;
    }
    if (value == QLatin1String("tor")) {
        return ProxyChoice::tor;
    }
    return ProxyChoice::system;
}

void storeProxyChoice(Settings& settings, ProxyChoice choice) {
    // Indexed by the enum's value, so the order must match ProxyChoice: tor is 3 and gives "tor".
    static const char* const names[] = {"system", "direct", "manual", "tor"};
    settings.store(kChoiceKey, QVariant(QString::fromLatin1(names[int(choice)])));
}

QString storedProxyAddress(const Settings& settings) {
    // Also for a value written by hand into the file: a password there is not used.
    return proxyAddressWithoutPassword(settings.storedText(kAddressKey, QString()));
}

QString storeProxyAddress(Settings& settings, const QString& typed) {
    // Taken from the typed text, since the bare address no longer holds it.
    const QString password = checkProxyAddress(typed).password;
    const QString bare = proxyAddressWithoutPassword(typed);
    // An empty address is passed on as no value, not as empty text.
    settings.store(kAddressKey, bare.isEmpty() ? std::nullopt : std::optional<QVariant>(bare));
    return password;
}

ProxySetting proxySettingFrom(const Settings& settings, const QString& password) {
    switch (storedProxyChoice(settings)) {
        case ProxyChoice::system:
            return ProxySetting::system();
        case ProxyChoice::direct:
            return ProxySetting::direct();
        case ProxyChoice::tor:
            return ProxySetting::manual(torProxyAddress());
        case ProxyChoice::manual:
            break;
    }
    // Only the manual choice gets here; the others return without using the password.
    const QString address = storedProxyAddress(settings);
    if (!checkProxyAddress(address).ok()) {
        // An address that cannot be used must not turn into a silent direct connection.
        return ProxySetting::manual(address.isEmpty() ? QStringLiteral("invalid://") : address);
    }
    return ProxySetting::manual(proxyAddressWithPassword(address, password));
}

}  // namespace tarnwick
