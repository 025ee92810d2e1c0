/*
 * Decides which proxy applies and, where a scan would go through one, tests it before the run
 * starts. scanQueue either starts the run at once or leaves that to the callback of checkProxy.
 */
#include "app_state.h"

#include "proxy_settings.h"
#include "settings.h"
#include "updates.h"

#include <QPointer>

#include <algorithm>

namespace tarnwick {

ProxySetting AppState::proxy() const {
    return proxySettingFrom(_settings, _passwords.password(storedProxyAddress(_settings)));
}

void AppState::_followProxy() {
    if (storedProxyChoice(_settings) == ProxyChoice::manual) {
        // Loaded before proxy() is called below, which reads the password for the same address.
        _passwords.load(storedProxyAddress(_settings));
    }
    const ProxySetting now = proxy();
    // The last setting sent is remembered, so unrelated settings changes do not reach the update
    // service again.
    if (_updates && _sentProxy != now) {
        _sentProxy = now;
        _updates->setProxy(now);
    }
}

void AppState::scanQueue(RunDone done, ProxyRefused refused) {
    const bool anyQueued = std::any_of(_batch.begin(), _batch.end(), [](const BatchEntry& entry) {
        return entry.status == EntryStatus::queued;
    });
    if (_checkingProxy) {
        // The run asked for first starts when its check answers.
        if (done) {
            done(nullptr);
        }
        return;
    }
    const SiteList& sites = scanSites();
    // Scripted streams (no scanner) use no proxy; neither does a run with nothing to do.
    if (!_scanner || _scanning || !anyQueued || sites.empty()) {
        _startRun(std::move(done));
        return;
    }
    const ProxySetting setting = proxy();
    const QUrl target = proxyCheckTarget(*sites.front());
    if (effectiveProxy(setting, target).isEmpty()) {
        _startRun(std::move(done));
        return;
    }
    // Set before the notification, so a listener that calls scanQueue again is turned away above
    // instead of starting a second check.
    _checkingProxy = true;
    StateChange change;
    change.run = true;
    _notify(change);
    checkProxy(setting, target, _proxyTimeout,
               [this, alive = QPointer<QObject>(_context.get()), done = std::move(done),
                refused = std::move(refused)](const ProxyCheckOutcome& outcome) mutable {
                   // The state may be gone when the answer comes; nothing of it may be touched
                   // then, and neither callback is called.
                   if (!alive) {
                       return;
                   }
                   // Cleared first, so listeners and callbacks can ask for a new run.
                   _checkingProxy = false;
                   if (outcome.ok()) {
                       _startRun(std::move(done));
                       return;
                   }
                   StateChange ended;
                   ended.run = true;
                   _notify(ended);
                   // After a refusal done still gets a null pointer, so only refused tells the
                   // caller why nothing ran.
                   if (refused) {
                       refused(outcome);
                   }
                   if (done) {
                       done(nullptr);
                   }
               });
}

}  // namespace tarnwick
