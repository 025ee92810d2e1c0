#pragma once

#include "proxy.h"
#include "proxy_password.h"
#include "state_context.h"

#include <memory>
#include <optional>

namespace tarnwick {

class Updates;

// What the scans, the sites' self-check and the host's update check go through: the stored
// choice, with the manual proxy's password. A changed proxy is passed on to the host's updater.
class ScanProxy {
public:
    // `updates` may be null (no update service).
    ScanProxy(StateContext& context, Updates* updates);
    ~ScanProxy();
    ScanProxy(const ScanProxy&) = delete;
    ScanProxy& operator=(const ScanProxy&) = delete;

    ProxySetting setting() const;
    ProxyPasswords& passwords() { return _passwords; }
    const ProxyPasswords& passwords() const { return _passwords; }

    // Uses the keyring from now on, and asks it for the manual proxy's password.
    void setKeyring(std::unique_ptr<Keyring> keyring);
    // Settles the stored manual proxy's password with the keyring (see ProxyPasswords::load):
    // when the manual proxy is chosen, when the keyring is set, and when the window's network
    // page opens or its address is committed, never while the address is typed.
    void loadPassword();
    // Passes a changed proxy on to the host; called when the settings change.
    void follow();

private:
    StateContext& _context;
    Updates* _updates;
    ProxyPasswords _passwords;
    int _passwordsToken = 0;
    bool _manual = false;
    // What the host was last told; none before the first time.
    std::optional<ProxySetting> _sent;
};

}  // namespace tarnwick
