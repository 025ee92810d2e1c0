#pragma once

#include "batch_run.h"
#include "export.h"
#include "history_book.h"
#include "interface_language.h"
#include "scan_proxy.h"
#include "selection.h"
#include "site_check_state.h"
#include "state_change.h"
#include "state_context.h"

#include <functional>

namespace tarnwick {

class Settings;
class Updates;

// The state of the desktop window, as parts with one job each: the batch and its run, what is
// being looked at, the history, the export, the sites' self-check and the proxy they all go
// through. It owns them and the one list of listeners; screens take the part they need. Every
// part tells the same listeners, synchronously, in registration order, inside the call that
// made the change, with what changed.
class AppState {
public:
    using ChangeListener = std::function<void(const StateChange&)>;

    // The scanner the queue uses: twelve requests in flight, twelve seconds per wait.
    static Scanner defaultScanner();

    // Catalogue and settings must outlive the state; updates may be null (no update service).
    AppState(const SiteCatalog& catalog, Settings& settings, Updates* updates,
             Scanner scanner = defaultScanner());
    // As above with another source of result streams (tests script the streams themselves).
    // With `scansAhead` above 0 the queue listens to that many queued entries' streams ahead of
    // their turn, as it does over a scanner.
    AppState(const SiteCatalog& catalog, Settings& settings, Updates* updates,
             BatchRun::ScanFunction scan, int scansAhead = 0);
    ~AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    const SiteCatalog& catalog() const { return _context.catalog; }
    Settings& settings() const { return _context.settings; }
    Updates* updates() const { return _updates; }
    // The interface language in force, from the language setting (see InterfaceLanguage).
    const QLocale& locale() const { return _language.locale(); }

    int addListener(ChangeListener listener) { return _context.listeners.add(std::move(listener)); }
    void removeListener(int token) { _context.listeners.remove(token); }

    BatchRun& queue() { return _run; }
    const BatchRun& queue() const { return _run; }
    Selection& selection() { return _selection; }
    const Selection& selection() const { return _selection; }
    HistoryBook& history() { return _history; }
    const HistoryBook& history() const { return _history; }
    const ResultExport& exports() const { return _export; }
    SiteCheckState& siteChecks() { return _siteChecks; }
    const SiteCheckState& siteChecks() const { return _siteChecks; }
    ScanProxy& scanProxy() { return _proxy; }
    const ScanProxy& scanProxy() const { return _proxy; }

    // --- seams for tests
    // The present time; the export's file name and report time come from it.
    void setClock(std::function<TimePoint()> clock) { _context.clock = std::move(clock); }
    // The platform's preferred languages, for the language setting "system".
    void setPlatformLanguages(InterfaceLanguage::PreferredLanguages languages) {
        _language.setPlatformLanguages(std::move(languages));
    }

private:
    AppState(const SiteCatalog& catalog, Settings& settings, Updates* updates,
             std::optional<Scanner> scanner, BatchRun::ScanFunction scan, int scansAhead);
    // The settings changed: the proxy follows, the history is read again, the screens hear it.
    void _followSettings();

    StateContext _context;
    // Before the state's own listener on the settings, so that it applies first.
    InterfaceLanguage _language;
    Updates* _updates;
    ScanProxy _proxy;
    // The run is built before the parts it refers to; it uses none of them until it is asked.
    BatchRun _run;
    Selection _selection;
    SiteCheckState _siteChecks;
    HistoryBook _history;
    ResultExport _export;
    int _settingsToken = 0;
};

}  // namespace tarnwick
