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

void ScanProxy::follow() {
    if (storedProxyChoice(_context.settings) == ProxyChoice::manual) {
        _passwords.load(storedProxyAddress(_context.settings));
    }
    const ProxySetting now = setting();
    if (_updates && _sent != now) {
        _sent = now;
        _updates->setProxy(now);
    }
}

}  // namespace tarnwick
