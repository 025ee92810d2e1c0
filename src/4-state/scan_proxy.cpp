/*
 * Combines the stored proxy choice with its password and hands the result to the updater when it
 * differs from the last one sent. Both a password change and an outside call arrive at follow();
 * the password listener also notifies the state's listeners.
 */
#include "scan_proxy.h"

#include "proxy_settings.h"
#include "settings.h"
#include "updates.h"

namespace tarnwick {

ScanProxy::ScanProxy(StateContext& context, Updates* updates)
    : _context(context), _updates(updates) {
    _passwordsToken = _passwords.addListener([this] {
        follow();
        StateChange change;
        change.settings = true;
        _context.notify(change);
    });
    follow();
}

ScanProxy::~ScanProxy() {
    _passwords.removeListener(_passwordsToken);
}

ProxySetting ScanProxy::setting() const {
    return proxySettingFrom(_context.settings,
                            _passwords.password(storedProxyAddress(_context.settings)));
}

void ScanProxy::setKeyring(std::unique_ptr<Keyring> keyring) {
    _passwords.setKeyring(std::move(keyring));
    loadPassword();
}

void ScanProxy::loadPassword() {
    const QString address = storedProxyAddress(_context.settings);
    if (storedProxyChoice(_context.settings) == ProxyChoice::manual && !address.isEmpty()) {
        _passwords.load(address);
    }
}

void ScanProxy::follow() {
    // Not at every change of the address: the window stores it as it is typed.
    const bool manual = storedProxyChoice(_context.settings) == ProxyChoice::manual;
    // Loads the password only on the step from another choice to manual. The flag is set first, so
    // a follow() that the password listener runs during the load does not start another.
    if (manual && !_manual) {
        _manual = true;
        loadPassword();
    }
    _manual = manual;
    const ProxySetting now = setting();
    // An empty _sent differs from any setting, so the first call with an updater sends one.
    if (_updates && _sent != now) {
        _sent = now;
        _updates->setProxy(now);
    }
}

}  // namespace tarnwick
