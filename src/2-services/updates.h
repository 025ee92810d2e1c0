#pragma once

#include "method_channel.h"
#include "proxy.h"

#include <QString>

#include <functional>

namespace tarnwick {

class Settings;

// Declaration order.
enum class UpdateOutcome {
    started,      // the host accepted the request; the updater's own window opened
    unavailable,  // nothing on the host side answers the channel or the method
    failed,       // the host answered with an error, or the request failed otherwise
};

QString updateOutcomeName(UpdateOutcome outcome);

// The library's side of software updates: passes the automatic-checks choice and the user's
// check requests to the host over the "tarnwick/updates" channel, and keeps the choice in the
// settings. Nothing here fails towards its caller; failures go to the debug log.
class Updates {
public:
    static QString channelName() { return QStringLiteral("tarnwick/updates"); }

    // Sends nothing yet. Without a messenger every request finds no host.
    Updates(Settings& settings, MethodMessenger* messenger);

    // Tells the host to start its updater with the stored automatic-checks choice.
    void start(std::function<void()> done = {});
    // Asks the host for an immediate, user-initiated check.
    void checkNow(std::function<void(UpdateOutcome)> done);
    // Stores the choice first, then passes it on; the stored value stays if the host fails.
    void setAutomatic(bool automatic, std::function<void()> done = {});
    // The proxy the host's update check takes from now on. The address may hold a password:
    // it stays in this process and is never logged.
    void setProxy(const ProxySetting& proxy, std::function<void()> done = {});

private:
    Settings& _settings;
    MethodChannel _channel;
};

}  // namespace tarnwick
