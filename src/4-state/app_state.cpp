#include "app_state.h"

#include "app_localizations.h"
#include "settings.h"

#include <algorithm>
#include <chrono>

namespace tarnwick {

Scanner AppState::defaultScanner() {
    return Scanner(12, std::chrono::seconds(12));
}

AppState::AppState(const SiteCatalog& catalog, Settings& settings, Updates* updates,
                   Scanner scanner)
    : AppState(catalog, settings, updates,
               ScanFunction([scanner](const QString& handle, SiteList sites) {
                   return scanner.scan(handle, std::move(sites));
               })) {}

AppState::AppState(const SiteCatalog& catalog, Settings& settings, Updates* updates,
                   ScanFunction scan)
    : _catalog(catalog),
      _settings(settings),
      _updates(updates),
      _scan(std::move(scan)),
      _history(settings.handleHistory()),
      _clock(&nowMicros),
      _platformChinese(&platformPrefersChinese),
      _context(std::make_unique<QObject>()) {
    _settingsToken = _settings.addListener([this] { _forward(); });
}

AppState::~AppState() {
    _settings.removeListener(_settingsToken);
    if (_subscription) {
        _subscription->cancel();
    }
}

int AppState::addListener(Listener listener) {
    const int token = _nextToken++;
    _listeners.emplace_back(token, std::move(listener));
    return token;
}

void AppState::removeListener(int token) {
    std::erase_if(_listeners, [token](const auto& entry) { return entry.first == token; });
}

void AppState::_notify() {
    // A listener may add or remove listeners: this round goes to those registered when it began
    // and still registered when their turn comes.
    const auto listeners = _listeners;
    for (const auto& [token, listener] : listeners) {
        const bool registered =
            std::any_of(_listeners.begin(), _listeners.end(),
                        [token = token](const auto& entry) { return entry.first == token; });
        if (registered) {
            listener();
        }
    }
}

void AppState::_forward() {
    _notify();
}

}  // namespace tarnwick
