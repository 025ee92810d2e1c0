#include "app_state.h"

#include "app_localizations.h"
#include "settings.h"
#include "site_health_store.h"

#include <algorithm>
#include <chrono>

namespace tarnwick {

Scanner AppState::defaultScanner() {
    return Scanner(defaultScanLimits.concurrency, defaultScanLimits.timeout);
}

AppState::AppState(const SiteCatalog& catalog, Settings& settings, Updates* updates,
                   Scanner scanner)
    : AppState(catalog, settings, updates, ScanFunction(), kScansAhead) {
    _scanner = scanner;
}

AppState::AppState(const SiteCatalog& catalog, Settings& settings, Updates* updates,
                   ScanFunction scan, int scansAhead)
    : _catalog(catalog),
      _settings(settings),
      _language(settings),
      _updates(updates),
      _scan(std::move(scan)),
      _scansAhead(std::max(scansAhead, 0)),
      _history(settings.handleHistory()),
      _clock(&nowMicros),
      _proxyTimeout(
          std::chrono::duration_cast<std::chrono::milliseconds>(defaultScanLimits.timeout)),
      _context(std::make_unique<QObject>()) {
    if (!settings.directory().isEmpty()) {
        _siteHealth = readSiteHealth(siteHealthPath(settings.directory()));
    }
    _settingsToken = _settings.addListener([this] { _forward(); });
    _passwordsToken = _passwords.addListener([this] {
        _followProxy();
        StateChange change;
        change.settings = true;
        _notify(change);
    });
    _followProxy();
}

AppState::~AppState() {
    _settings.removeListener(_settingsToken);
    _siteCheck.reset();
    _passwords.removeListener(_passwordsToken);
    if (_subscription) {
        _subscription->cancel();
    }
    for (const EarlyScan& early : _early) {
        early.stream->cancel();
    }
}

int AppState::addListener(Listener listener) {
    return addChangeListener([listener = std::move(listener)](const StateChange&) { listener(); });
}

int AppState::addChangeListener(ChangeListener listener) {
    return _listeners.add(std::move(listener));
}

void AppState::removeListener(int token) {
    _listeners.remove(token);
}

void AppState::_notify(const StateChange& change) {
    _listeners.notify(change);
}

void AppState::_forward() {
    _followProxy();
    StateChange change;
    change.settings = true;
    // The stored history is the truth; another window may have changed it.
    std::vector<HistoryEntry> stored = _settings.handleHistory();
    if (stored != _history) {
        _history = std::move(stored);
        change.history = true;
    }
    _notify(change);
}

bool AppState::isSelected(const ScanResult& result) const {
    return _selectedResult && result.serial != 0 && _selectedResult->serial == result.serial;
}

int AppState::_indexOf(const BatchEntry& entry) const {
    for (std::size_t i = 0; i < _batch.size(); ++i) {
        if (&_batch[i] == &entry) {
            return int(i);
        }
    }
    return -1;
}

void AppState::_keep(BatchEntry& entry, ScanResult result) {
    // A site whose rule failed its latest self-check answers "unclear" where it was caught out.
    applySiteHealth(result, _siteHealth, _clock());
    result.serial = ++_lastSerial;
    entry.results.push_back(std::move(result));
}

}  // namespace tarnwick
