#pragma once

#include "proxy.h"

#include <QObject>

#include <QString>

#include <functional>
#include <memory>

namespace tarnwick {

class Settings;
class UpdateHost;

// Declaration order.
enum class UpdateOutcome {
    started,      // the host accepted the request; the updater's own window opened
    unavailable,  // the host has no updater
    failed,       // the host's updater could not carry the request out
};

QString updateOutcomeName(UpdateOutcome outcome);

// The library's side of software updates: passes the automatic-checks choice and the user's
// check requests to the host's updater, and keeps the choice in the settings. Nothing here fails
// towards its caller; failures go to the debug log. Each `done` is called later on the event
// loop, never inside the call, and not at all once this object is gone.
class Updates {
public:
    // Asks nothing yet. Without a host every request finds no updater.
    Updates(Settings& settings, UpdateHost* host);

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
    // Carries one request out and answers how it went, from the loop.
    void _ask(const char* operation, const std::function<void(UpdateHost&)>& request,
              std::function<void(UpdateOutcome)> done);

    Settings& _settings;
    UpdateHost* _host;
    // The answers' context: they die with this object.
    std::unique_ptr<QObject> _answers;
};

}  // namespace tarnwick
