#pragma once

#include "proxy.h"

namespace tarnwick {

// The host's updater as the window reaches it. The host implements it and hands it to the
// window library when the window opens; the library's Updates is its one caller. A call that
// cannot be carried out throws; the caller logs why.
class UpdateHost {
public:
    virtual ~UpdateHost() = default;

    // Starts the updater, once, and passes the automatic-checks choice on.
    virtual void start(bool automatic) = 0;
    virtual void setAutomatic(bool automatic) = 0;
    // The proxy the update check takes from now on. The address may hold a password: it stays
    // in this process and is never logged.
    virtual void setProxy(const ProxySetting& proxy) = 0;
    // An immediate, user-initiated check; starts the updater first when it has not started.
    virtual void check() = 0;
};

}  // namespace tarnwick
