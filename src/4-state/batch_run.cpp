/*
 * Keeps the batch and scans its queued entries through a ScanJob, whose events lead back into this
 * class. scanQueue creates the job; _beginRun hands it the queued handles, then each entry goes
 * through _entryStarted, _entryResult and _entryFinished, and _endRun closes the run. _scanning
 * holds from _beginRun to _endRun and locks the batch against removal, which keeps _current valid.
 * _current names the entry that takes arriving results. Listeners are notified after the fields
 * have been updated.
 */
#include "batch_run.h"

#include "history_book.h"
#include "scan_proxy.h"
#include "selection.h"
#include "site_check_state.h"

#include "debug_log.h"
#include "handles.h"
#include "manual_rows.h"
#include "site_health.h"

#include <QTimer>

#include <algorithm>

namespace tarnwick {

// A negative scansAhead counts as 0. The proxy check may wait as long as a scan's default timeout
// until setProxyCheckTimeout says otherwise.
BatchRun::BatchRun(StateContext& context, Selection& selection, HistoryBook& history,
                   const SiteCheckState& siteChecks, const ScanProxy& proxy,
                   std::optional<Scanner> scanner, ScanFunction scan, int scansAhead)
    : _context(context),
      _selection(selection),
      _history(history),
      _siteChecks(siteChecks),
      _proxy(proxy),
      _scan(std::move(scan)),
      _scanner(std::move(scanner)),
      _scansAhead(std::max(scansAhead, 0)),
      _proxyTimeout(
          std::chrono::duration_cast<std::chrono::milliseconds>(defaultScanLimits.timeout)) {}

// The job's events hold a plain pointer to this object, so the job is cancelled before the object
// goes.
BatchRun::~BatchRun() {
    if (_job) {
        _job->cancel();
    }
}

// Compares addresses, not handles, so a copy of an entry gives -1.
int BatchRun::_indexOf(const BatchEntry& entry) const {
    for (std::size_t i = 0; i < _batch.size(); ++i) {
        if (&_batch[i] == &entry) {
            return int(i);
        }
    }
    return -1;
}

// Serials start at 1 and rise across all entries and runs.
void BatchRun::_keep(BatchEntry& entry, ScanResult result) {
    result.serial = ++_lastSerial;
    entry.results.push_back(std::move(result));
}

AddOutcome BatchRun::addHandles(const QString& text) {
    QStringList existing;
    for (const BatchEntry& entry : _batch) {
        existing << entry.handle;
    }
    const HandleParse parse = parseHandles(text, existing);
    StateChange change;
    for (const QString& handle : parse.valid) {
        BatchEntry entry;
        entry.handle = handle;
        // Appending to a deque leaves references to its elements valid, so _current survives
        // handles added during a run.
        _batch.push_back(std::move(entry));
        change.batch = true;
    }
    if (!parse.valid.isEmpty() && _selection._adoptIfNone(parse.valid.first())) {
        change.handleSelection = true;
    }
    _context.notify(change);
    // Asked after the notification, since a listener may have changed the run. The entries are in
    // the batch by now, where _entryStarted looks them up.
    if (change.batch && _scanning && _job) {
        // Scanned in this run, after the others; they may use idle slots at once.
        for (const QString& handle : parse.valid) {
            _job->add(handle);
        }
    }
    return AddOutcome{parse.valid, parse.invalid, parse.repeated};
}

// Goes by status, not by _current: after stop() the entry is no longer running, yet _current may
// stay set until it finishes.
BatchEntry* BatchRun::_running() {
    const auto it = std::find_if(_batch.begin(), _batch.end(), [](const BatchEntry& entry) {
        return entry.status == EntryStatus::running;
    });
    return it == _batch.end() ? nullptr : &*it;
}

const BatchEntry* BatchRun::runningEntry() const {
    return const_cast<BatchRun*>(this)->_running();
}

// Worked out again only when the chosen regions differ from the cached ones. That overwrites the
// list behind references given out earlier, so copy it to keep it, as _jobSetup does.
const SiteList& BatchRun::allSites() const {
    const RegionChoice regions = scanRegions(_context.settings);
    if (!_allSites || !(regions == _allSitesRegions)) {
        _allSites = sitesInRegions(_context.catalog.sites, regions);
        _allSitesRegions = regions;
    }
    return *_allSites;
}

const SiteList& BatchRun::scanSites() const {
    return _scanCore ? _context.catalog.coreSites() : allSites();
}

int BatchRun::scannedSites() const {
    if (const BatchEntry* entry = runningEntry()) {
        return int(entry->results.size());
    }
    return int(scanSites().size());
}

// With 30 results of 120 sites this gives 0.25. The total is read anew each time and can shrink
// when the regions change during a run, so the ratio is capped at 1.
double BatchRun::scanProgress() const {
    const BatchEntry* entry = runningEntry();
    const std::size_t total = scanSites().size();
    if (!entry || total == 0) {
        return 0.0;
    }
    return std::min(1.0, double(entry->results.size()) / double(total));
}

bool BatchRun::_anyQueued() const {
    return std::any_of(_batch.begin(), _batch.end(),
                       [](const BatchEntry& entry) { return entry.status == EntryStatus::queued; });
}

ScanJobSetup BatchRun::_jobSetup() const {
    ScanJobSetup setup;
    setup.sites = scanSites();
    if (_scanner) {
        setup.concurrency = _scanner->concurrency();
        setup.timeout = _scanner->timeout();
        setup.proxy = _proxy.setting();
    } else {
        // Holds its own copies of the function and the site list, so a later change of scope does
        // not reach a job already set up.
        setup.open = [scan = _scan, sites = scanSites()](const QString& handle) {
            return scan(handle, sites);
        };
    }
    setup.proxyTimeout = _proxyTimeout;
    setup.ahead = _scansAhead;
    setup.manualRowsFrom = &_context.catalog;
    // Health and clock are asked for at the time of use, not fixed when the job is set up.
    setup.health = [this]() -> const SiteHealthBook& { return _siteChecks.siteHealth(); };
    setup.clock = [this] { return _context.clock(); };
    return setup;
}

void BatchRun::_beginRun() {
    // Asked again because the batch can still change while the proxy is checked: with the last
    // queued entry removed, for example, there is nothing to run. The caller still hears that it
    // is over.
    if (_scanning || _siteChecks.checkingSites() || !_anyQueued()) {
        _job->cancel();
        _releaseJob();
        // Moved out and cleared before the call, because the callback may ask for a new run, which
        // sets _runDone again.
        RunDone done = std::move(_runDone);
        _runDone = nullptr;
        if (done) {
            done(nullptr);
        }
        return;
    }
    // Set before the handles are handed over: _endRun ignores calls while it is false, and removal
    // is locked out from here on.
    _scanning = true;
    for (const BatchEntry& entry : _batch) {
        if (entry.status == EntryStatus::queued) {
            _job->add(entry.handle);
        }
    }
    StateChange change;
    change.run = true;
    _context.notify(change);
}

// _scanning was not set, so the entries stay queued for another try. The job is released first, so
// listeners find checkingProxy() false; `refused` is called before `done`.
void BatchRun::_proxyRefused(const ProxyCheckOutcome& outcome, const ProxyRefused& refused) {
    _releaseJob();
    RunDone done = std::move(_runDone);
    _runDone = nullptr;
    StateChange ended;
    ended.run = true;
    _context.notify(ended);
    if (refused) {
        refused(outcome);
    }
    if (done) {
        done(nullptr);
    }
}

void BatchRun::_releaseJob() {
    if (_job) {
        // The move empties _job at once, so a new run can be set up while the old job waits for
        // the loop to drop it.
        QTimer::singleShot(0, _context.loop.get(), [job = std::move(_job)] {});
        _job.reset();
    }
}

void BatchRun::_entryStarted(const QString& handle, std::vector<ScanResult> early) {
    // A failure here, a throwing listener included, ends the run and is passed to its `done`.
    try {
        const auto next = std::find_if(_batch.begin(), _batch.end(), [&](const BatchEntry& e) {
            return e.status == EntryStatus::queued && e.handle == handle;
        });
        if (next == _batch.end()) {
            return;
        }
        BatchEntry& entry = *next;
        const int index = int(next - _batch.begin());
        StateChange change;
        change.entryStatus = index;
        if (_selection._adoptIfNone(entry.handle)) {
            change.handleSelection = true;
        }
        entry.status = EntryStatus::running;
        // A queued entry has no results; should it have some, the screens must drop their rows.
        change.batch = !entry.results.empty();
        entry.results.clear();
        entry.startedAt = _context.clock();
        entry.finishedAt.reset();
        _current = &entry;
        // Room for the manual rows as well, so that the usual appends do not reallocate.
        entry.results.reserve(scanSites().size() + _context.catalog.manualSites().size());
        for (ScanResult& result : early) {
            _keep(entry, std::move(result));
        }
        if (!entry.results.empty()) {
            // Three early results for the entry at index 2 are announced as {2, 0, 3}: entry,
            // first row, number of rows.
            change.appended = AppendedResults{index, 0, entry.results.size()};
        }
        _context.notify(change);
    } catch (...) {
        _endRun(std::current_exception());
    }
}

void BatchRun::_entryResult(ScanResult result) {
    // A result that arrives with no current entry, as after the end of a run, is dropped.
    if (!_current) {
        return;
    }
    StateChange change;
    // Taken before the row is added, while the size is still the new row's index: with 5 rows
    // present it is {index, 5, 1}.
    change.appended = AppendedResults{_indexOf(*_current), _current->results.size(), 1};
    _keep(*_current, std::move(result));
    _context.notify(change);
}

void BatchRun::_entryFinished(HandleScanned scanned) {
    if (!_current) {
        return;
    }
    try {
        BatchEntry& entry = *_current;
        _current = nullptr;
        const int index = _indexOf(entry);
        StateChange change;
        // A stopped scan marks the entry stopped and one still running becomes done. Any other
        // status, such as the one stop() has set, is left with its time.
        if (scanned.stopped) {
            entry.status = EntryStatus::stopped;
            entry.finishedAt = _context.clock();
            change.entryStatus = index;
        } else if (entry.status == EntryStatus::running) {
            entry.status = EntryStatus::done;
            entry.finishedAt = _context.clock();
            change.entryStatus = index;
        }
        const std::size_t before = entry.results.size();
        for (ScanResult& row : scanned.manualRows) {
            _keep(entry, std::move(row));
        }
        if (entry.results.size() > before) {
            change.appended = AppendedResults{index, before, entry.results.size() - before};
        }
        // Comes after the final status and the manual rows, so the history receives the complete
        // entry.
        change.history = _history.remember(entry);
        _context.notify(change);
    } catch (...) {
        _endRun(std::current_exception());
    }
}

void BatchRun::_endRun(std::exception_ptr failure) {
    if (!_scanning) {
        return;
    }
    // Cleared before the job is cancelled, so anything it still reports finds no run and no
    // current entry. A second call returns above, which means `done` is called once.
    _scanning = false;
    _current = nullptr;
    if (_job) {
        // Entries that had not had their turn stay queued, with nothing of what was found early.
        _job->cancel();
        _releaseJob();
    }
    RunDone done = std::move(_runDone);
    _runDone = nullptr;
    // A throwing listener must not keep `done` from being called. Its exception counts only when
    // the run had no failure already.
    try {
        StateChange change;
        change.run = true;
        _context.notify(change);
    } catch (...) {
        if (!failure) {
            failure = std::current_exception();
        }
    }
    if (done) {
        done(failure);
    } else if (failure) {
        // Without a `done` the failure is only logged; rethrowing is how the message is read from
        // the pointer.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            qCDebug(debugLog) << "AppState: the scan queue stopped on a failure:" << error.what();
        } catch (...) {
            qCDebug(debugLog) << "AppState: the scan queue stopped on a failure";
        }
    }
}

// Only asks for the end: the run closes when the job reports it, through _endRun.
void BatchRun::stop() {
    if (!_scanning) {
        return;
    }
    StateChange change;
    // A stream that has already ended keeps its entry as it ended: the stop then only ends the
    // run once that entry is finished and remembered.
    if (_job && _job->stop()) {
        if (BatchEntry* entry = _running()) {
            entry->status = EntryStatus::stopped;
            entry->finishedAt = _context.clock();
            change.entryStatus = _indexOf(*entry);
        }
    }
    _context.notify(change);
}

// Neither notifies nor updates the history; that is left to the caller.
void BatchRun::addManualRows(BatchEntry& entry) {
    const std::size_t before = entry.results.size();
    appendManualRows(entry.results, _context.catalog, entry.handle, _context.clock());
    // Manual rows are kept results like any other: each gets its serial.
    for (std::size_t i = before; i < entry.results.size(); ++i) {
        entry.results[i].serial = ++_lastSerial;
    }
}

// Ignored during a run, as _current points into the batch.
void BatchRun::removeEntry(const QString& handle) {
    if (_scanning) {
        return;
    }
    StateChange change;
    change.batch = std::erase_if(_batch, [&handle](const BatchEntry& entry) {
                       return entry.handle == handle;
                   }) > 0;
    // The first remaining entry takes over: removing the selected b from a, b, c selects a. The
    // selected result is dropped with its handle.
    if (_selection.selectedHandle() == handle) {
        _selection._replace(_batch.empty() ? std::nullopt : std::optional(_batch.front().handle));
        change.handleSelection = true;
        change.resultSelection = true;
    }
    _context.notify(change);
}

void BatchRun::clearBatch() {
    if (_scanning) {
        return;
    }
    // _lastSerial keeps counting, so serials are not used again for later rows.
    _batch.clear();
    _selection._replace(std::nullopt);
    StateChange change;
    change.batch = true;
    change.handleSelection = true;
    change.resultSelection = true;
    _context.notify(change);
}

// Ignored during a run, whose progress is measured against scanSites().
void BatchRun::setScanCore(bool value) {
    if (_scanning) {
        return;
    }
    _scanCore = value;
    StateChange change;
    change.scanScope = true;
    _context.notify(change);
}

void BatchRun::scanQueue(RunDone done, ProxyRefused refused) {
    // While the proxy is being checked, the run asked for first starts when the check answers.
    if (checkingProxy() || _scanning || !_anyQueued()) {
        if (done) {
            done(nullptr);
        }
        return;
    }
    _runDone = std::move(done);
    ScanJobEvents events;
    events.beginning = [this] { _beginRun(); };
    events.refused = [this, refused = std::move(refused)](const ProxyCheckOutcome& outcome) {
        _proxyRefused(outcome, refused);
    };
    events.failed = [this](std::exception_ptr failure) { _endRun(failure); };
    events.batch.started = [this](const QString& handle, std::vector<ScanResult> early) {
        _entryStarted(handle, std::move(early));
    };
    events.batch.result = [this](ScanResult result) { _entryResult(std::move(result)); };
    events.batch.finished = [this](HandleScanned scanned) { _entryFinished(std::move(scanned)); };
    events.batch.ended = [this] { _endRun(nullptr); };
    // Stored before start(), because _beginRun uses _job and may be called from within start().
    _job = ScanJob::create(_jobSetup(), std::move(events));
    // Kept through its first steps, whatever a listener does to the run.
    const std::shared_ptr<ScanJob> job = _job;
    job->start();
    // Announces the check itself. When the run begins later, _beginRun sends its own notification.
    if (job->checkingProxy()) {
        StateChange change;
        change.run = true;
        _context.notify(change);
    }
}

}  // namespace tarnwick
