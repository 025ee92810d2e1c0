#pragma once

#include "listener_list.h"
#include "scan_result.h"
#include "state_change.h"

#include <QObject>

#include <functional>
#include <memory>

namespace tarnwick {

class Settings;
class SiteCatalog;

// What the parts of the window's state share: the catalogue and settings they work over, the
// present time, and the one list of listeners told of every change of any part. Listeners are
// told synchronously, in registration order, inside the call that made the change.
struct StateContext {
    StateContext(const SiteCatalog& catalog, Settings& settings)
        : catalog(catalog), settings(settings) {}

    void notify(const StateChange& change = {}) const { listeners.notify(change); }

    const SiteCatalog& catalog;
    Settings& settings;
    // The present time; the export's file name and report time, an entry's times and the
    // history's records come from it.
    std::function<TimePoint()> clock = &nowMicros;
    ListenerList<const StateChange&> listeners;
    // Continuations run from the event loop through this object, and die with the state.
    std::unique_ptr<QObject> loop = std::make_unique<QObject>();
};

}  // namespace tarnwick
