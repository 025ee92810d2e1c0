/*
 * Builds the parts of the window's state and passes settings changes on to them. Both public
 * constructors end in the private one: one gives a scanner and an empty scan function, the other a
 * scan function and no scanner.
 */
#include "app_state.h"

#include "settings.h"

namespace tarnwick {

Scanner AppState::defaultScanner() {
    return Scanner(defaultScanLimits.concurrency, defaultScanLimits.timeout);
}

AppState::AppState(const SiteCatalog& catalog, Settings& settings, Updates* updates,
                   Scanner scanner)
    : AppState(catalog, settings, updates, std::optional<Scanner>(scanner), {}, kScansAhead) {}

AppState::AppState(const SiteCatalog& catalog, Settings& settings, Updates* updates,
                   BatchRun::ScanFunction scan, int scansAhead)
    : AppState(catalog, settings, updates, std::nullopt, std::move(scan), scansAhead) {}

AppState::AppState(const SiteCatalog& catalog, Settings& settings, Updates* updates,
                   std::optional<Scanner> scanner, BatchRun::ScanFunction scan, int scansAhead)
    : _context(catalog, settings),
      _language(settings),
      _updates(updates),
      _proxy(_context, updates),
      _run(_context, _selection, _history, _siteChecks, _proxy, std::move(scanner), std::move(scan),
           scansAhead),
      _selection(_context, _run.batch()),
      _siteChecks(_context, _run, _proxy),
      _history(_context, _run, _selection),
      _export(_context, _run, _selection) {
    // Comes last because the callback uses _proxy and _history, which must be complete by then.
    _settingsToken = settings.addListener([this] { _followSettings(); });
}

AppState::~AppState() {
    // The callback holds this, so it has to be removed before the members are destroyed.
    _context.settings.removeListener(_settingsToken);
}

void AppState::_followSettings() {
    _proxy.follow();
    StateChange change;
    change.settings = true;
    // The stored history is the truth; another window may have changed it.
    change.history = _history.reload();
    // Sent after the proxy and the history are brought up to date, so listeners that read them get
    // the new values.
    _context.notify(change);
}

}  // namespace tarnwick
