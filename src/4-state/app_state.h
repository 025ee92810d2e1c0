#pragma once

#include "batch_entry.h"
#include "export.h"
#include "history.h"
#include "interface_language.h"
#include "listener_list.h"
#include "proxy_check.h"
#include "proxy_password.h"
#include "report.h"
#include "scanner.h"
#include "site.h"
#include "site_check.h"
#include "site_health.h"
#include "state_change.h"

#include <QObject>
#include <QString>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarnwick {

class Settings;
class Updates;

// The state of the desktop window: the batch and the queue that scans it, the history, the
// selection and the filters, and the export. Listeners are told synchronously, in registration
// order, inside the call that made the change; screens redraw from the views. A change listener
// is told the same notifications, in the same order, with what changed.
class AppState {
public:
    using Listener = std::function<void()>;
    using ChangeListener = std::function<void(const StateChange&)>;
    // Whether one result of one entry is visible under the filters and the handle selection of
    // the moment it was made.
    using VisibleTest = std::function<bool(const BatchEntry&, const ScanResult&)>;
    // Starts the scan of one handle; the queue listens to the stream it answers.
    using ScanFunction = std::function<std::shared_ptr<ScanStream>(const QString&, SiteList)>;
    // Called once when a run has ended; carries the failure that ended it, if any.
    using RunDone = std::function<void(std::exception_ptr)>;
    using ExportDone = std::function<void(ExportOutcome)>;
    // Called instead of a run when the one connection through the proxy before it failed.
    using ProxyRefused = std::function<void(const ProxyCheckOutcome&)>;

    // The scanner the queue uses: twelve requests in flight, twelve seconds per wait.
    static Scanner defaultScanner();

    // Catalogue and settings must outlive the state; updates may be null (no update service).
    AppState(const SiteCatalog& catalog, Settings& settings, Updates* updates,
             Scanner scanner = defaultScanner());
    // As above with another source of result streams (tests script the streams themselves).
    // With `scansAhead` above 0 the queue listens to that many queued entries' streams ahead of
    // their turn, as it does over a scanner.
    AppState(const SiteCatalog& catalog, Settings& settings, Updates* updates, ScanFunction scan,
             int scansAhead = 0);
    ~AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    const SiteCatalog& catalog() const { return _catalog; }
    Settings& settings() const { return _settings; }
    Updates* updates() const { return _updates; }

    // --- listeners
    // Both kinds share one registration order and one set of tokens.
    int addListener(Listener listener);
    int addChangeListener(ChangeListener listener);
    void removeListener(int token);

    // --- batch and queue
    // Entries stay where they are while the queue runs (nothing is removed then), so a
    // reference to an entry is good until the next removeEntry or clearBatch.
    const std::deque<BatchEntry>& batch() const { return _batch; }
    bool scanCore() const { return _scanCore; }
    bool scanning() const { return _scanning; }

    AddOutcome addHandles(const QString& text);
    // Scans the queued entries one after another until none is left or a stop is asked for.
    // Returns at once; `done` is called when the run has ended (at once when nothing runs).
    // One entry runs at a time, but the next queued entries' requests already use the slots the
    // running one leaves idle: what they find is kept aside, unseen, and becomes the entry's
    // first results when its turn comes. A stop or the end of the run drops it.
    //
    // When the scans go through a proxy, the run starts only after one connection through it
    // worked; otherwise `refused` hears why and `done` is called without a run.
    void scanQueue(RunDone done = {}, ProxyRefused refused = {});
    void stop();
    void removeEntry(const QString& handle);
    void clearBatch();
    void setScanCore(bool value);

    const BatchEntry* runningEntry() const;
    const SiteList& scanSites() const;
    int scannedSites() const;
    double scanProgress() const;

    // --- views, computed anew on every call
    std::vector<ScanResult> allResults() const;
    std::vector<ScanResult> baseResults() const;
    std::vector<ScanResult> visibleResults() const;
    // True exactly for the results visibleResults lists, for screens that follow the batch by
    // its changes instead of copying the view; ask again after the filters or the selected
    // handle change.
    VisibleTest visibleTest() const;
    int issueCount() const;
    HandleSummary summary() const;
    // The interface language in force, from the language setting (see InterfaceLanguage).
    const QLocale& locale() const { return _language.locale(); }

    // --- selection and filters
    const std::optional<QString>& selectedUsername() const { return _selectedUsername; }
    const std::optional<ScanResult>& selectedResult() const { return _selectedResult; }
    // Whether the selected result is this very result (the same `serial`), not one with equal
    // fields. A result that the state never kept is never selected.
    bool isSelected(const ScanResult& result) const;
    ResultFilter resultFilter() const { return _resultFilter; }
    const std::optional<QString>& categoryFilter() const { return _categoryFilter; }
    bool coreOnly() const { return _coreOnly; }
    const QString& siteQuery() const { return _siteQuery; }

    void selectUsername(const std::optional<QString>& handle);
    void selectResult(const std::optional<ScanResult>& result);
    void setResultFilter(ResultFilter filter);
    void setCategoryFilter(const std::optional<QString>& category);
    void setCoreOnly(bool value);
    void setSiteQuery(const QString& text);

    // --- history
    std::vector<HistoryEntry> history() const { return _history; }
    void removeHistory(const QString& username);
    void clearHistory();
    AddOutcome addFromHistory(const HistoryEntry& entry);

    // --- the sites' self-check; it and a scan never run at once
    // The kept outcome of earlier checks, by site id.
    const SiteHealthBook& siteHealth() const { return _siteHealth; }
    // The kept entry of the site while its rule is the one that was checked, however old.
    const SiteHealthEntry* siteHealthOf(const Site& site) const;
    bool checkingSites() const { return _siteCheck != nullptr; }
    // Requests answered and all requests of the running check; (0, 0) when none runs.
    int siteCheckDone() const { return _siteCheckDone; }
    int siteCheckTotal() const { return _siteCheckTotal; }
    // Why the last check's outcome could not be kept, or none.
    const std::optional<QString>& siteCheckError() const { return _siteCheckError; }
    // Checks every site of the catalogue through the scans' proxy; does nothing while a scan,
    // a check or the proxy's check before a run is under way.
    void checkSites();
    // Ends the running check; the sites it finished are kept.
    void stopSiteCheck();

    // --- proxy
    // What the scans and the host's update check go through: the stored choice, with the
    // manual proxy's password from `proxyPasswords`.
    ProxySetting proxy() const;
    ProxyPasswords& proxyPasswords() { return _passwords; }
    const ProxyPasswords& proxyPasswords() const { return _passwords; }
    // The check before a run is on its way.
    bool checkingProxy() const { return _checkingProxy; }
    // How long the check before a run may wait for the proxy.
    void _setProxyCheckTimeout(std::chrono::milliseconds timeout) { _proxyTimeout = timeout; }

    // --- export (`export` is a keyword here)
    // Without a save dialog every export answers an error.
    void setSaveDialog(std::shared_ptr<SaveDialog> dialog) { _saveDialog = std::move(dialog); }
    void exportResults(ExportFormat format, ExportDone done);

    // --- seams for tests
    // The present time; the export's file name and report time come from it.
    void _setClock(std::function<TimePoint()> clock) { _clock = std::move(clock); }
    // The platform's preferred languages, for the language setting "system".
    void _setPlatformLanguages(InterfaceLanguage::PreferredLanguages languages) {
        _language.setPlatformLanguages(std::move(languages));
    }

    void _forward();
    void _notify(const StateChange& change = {});
    void _addManualRows(BatchEntry& entry);
    void _remember(const BatchEntry& entry);

private:
    // A queued entry's stream, listened to ahead of its turn, and what it has delivered so far.
    struct EarlyScan {
        QString handle;
        std::uint64_t id = 0;
        std::shared_ptr<ScanStream> stream;
        std::vector<ScanResult> results;
        bool closed = false;
    };

    std::shared_ptr<ScanStream> _openScan(const QString& handle);
    void _listen(const std::shared_ptr<ScanStream>& stream, std::uint64_t id);
    void _streamResult(std::uint64_t id, ScanResult result);
    void _streamClosed(std::uint64_t id);
    void _openEarlyScans();
    void _dropEarlyScans();
    void _runNext();
    void _entryStreamClosed(std::uint64_t generation);
    void _finishEntry();
    void _endRun(std::exception_ptr failure);
    BatchEntry* _running();
    void _notifyFilters();
    void _startRun(RunDone done);
    // Loads the manual proxy's password and passes a changed proxy on to the host.
    void _followProxy();
    void _notifyHistory();
    int _indexOf(const BatchEntry& entry) const;
    // Gives the result its serial, distrusts it as its site's last self-check says, and appends
    // it to the entry.
    void _keep(BatchEntry& entry, ScanResult result);
    void _endSiteCheck();

    const SiteCatalog& _catalog;
    Settings& _settings;
    // Before the state's own listener on the settings, so that it applies first.
    InterfaceLanguage _language;
    Updates* _updates;
    ScanFunction _scan;
    // Over a scanner, each run's streams share one schedule.
    std::optional<Scanner> _scanner;
    std::optional<ScanPool> _pool;
    int _scansAhead = 0;
    int _settingsToken = 0;

    std::deque<BatchEntry> _batch;
    std::vector<HistoryEntry> _history;

    std::optional<QString> _selectedUsername;
    std::optional<ScanResult> _selectedResult;
    ResultFilter _resultFilter = ResultFilter::all;
    std::optional<QString> _categoryFilter;
    bool _coreOnly = false;
    QString _siteQuery;

    bool _scanCore = false;
    bool _scanning = false;
    bool _stopRequested = false;
    std::shared_ptr<ScanStream> _subscription;
    // The entry being scanned; the batch does not move it while the queue runs.
    BatchEntry* _current = nullptr;
    // Set while the running entry's stream is open; cleared by its end or by stop, once.
    bool _entryPending = false;
    // The running entry's stream was cut short by stop, not ended by itself.
    bool _entryStopped = false;
    // The id of the running entry's stream (0: none); tells a late continuation of an earlier
    // entry, or a stream listened to ahead, from the current one.
    std::uint64_t _generation = 0;
    std::uint64_t _lastStreamId = 0;
    // In batch order, at most `_scansAhead` of them.
    std::vector<EarlyScan> _early;
    RunDone _runDone;

    std::shared_ptr<SaveDialog> _saveDialog;
    std::function<TimePoint()> _clock;

    std::uint64_t _lastSerial = 0;

    SiteHealthBook _siteHealth;
    std::unique_ptr<SiteCheck> _siteCheck;
    std::vector<SiteHealthEntry> _siteCheckFresh;
    int _siteCheckDone = 0;
    int _siteCheckTotal = 0;
    std::optional<QString> _siteCheckError;

    ProxyPasswords _passwords;
    int _passwordsToken = 0;
    bool _checkingProxy = false;
    std::chrono::milliseconds _proxyTimeout;
    // What the host was last told; none before the first time.
    std::optional<ProxySetting> _sentProxy;

    ListenerList<const StateChange&> _listeners;
    // Continuations run from the event loop through this object, and die with the state.
    std::unique_ptr<QObject> _context;
};

}  // namespace tarnwick
