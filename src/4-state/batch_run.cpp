#include "batch_run.h"

#include "history_book.h"
#include "scan_proxy.h"
#include "selection.h"
#include "site_checks.h"

#include "debug_log.h"
#include "handles.h"
#include "manual_rows.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace tarnwick {

BatchRun::BatchRun(StateContext& context, Selection& selection, HistoryBook& history,
                   const SiteChecks& siteChecks, const ScanProxy& proxy,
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

BatchRun::~BatchRun() {
    if (_subscription) {
        _subscription->cancel();
    }
    for (const EarlyScan& early : _early) {
        early.stream->cancel();
    }
}

int BatchRun::_indexOf(const BatchEntry& entry) const {
    for (std::size_t i = 0; i < _batch.size(); ++i) {
        if (&_batch[i] == &entry) {
            return int(i);
        }
    }
    return -1;
}

void BatchRun::_keep(BatchEntry& entry, ScanResult result) {
    // A site whose rule failed its latest self-check answers "unclear" where it was caught out.
    applySiteHealth(result, _siteChecks.siteHealth(), _context.clock());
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
        _batch.push_back(std::move(entry));
        change.batch = true;
    }
    if (!parse.valid.isEmpty() && _selection._adoptIfNone(parse.valid.first())) {
        change.handleSelection = true;
    }
    _context.notify(change);
    if (change.batch) {
        // Added during a run: they may use the slots the running entry leaves idle.
        _openEarlyScans();
    }
    return AddOutcome{parse.valid, parse.invalid, parse.repeated};
}

BatchEntry* BatchRun::_running() {
    const auto it = std::find_if(_batch.begin(), _batch.end(), [](const BatchEntry& entry) {
        return entry.status == EntryStatus::running;
    });
    return it == _batch.end() ? nullptr : &*it;
}

const BatchEntry* BatchRun::runningEntry() const {
    return const_cast<BatchRun*>(this)->_running();
}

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

double BatchRun::scanProgress() const {
    const BatchEntry* entry = runningEntry();
    const std::size_t total = scanSites().size();
    if (!entry || total == 0) {
        return 0.0;
    }
    return std::min(1.0, double(entry->results.size()) / double(total));
}

void BatchRun::_startRun(RunDone done) {
    const bool anyQueued = std::any_of(_batch.begin(), _batch.end(), [](const BatchEntry& entry) {
        return entry.status == EntryStatus::queued;
    });
    if (_scanning || _siteChecks.checkingSites() || !anyQueued) {
        if (done) {
            done(nullptr);
        }
        return;
    }
    _scanning = true;
    _stopRequested = false;
    _runDone = std::move(done);
    if (_scanner) {
        _pool.emplace(Scanner(_scanner->concurrency(), _scanner->timeout(), _proxy.setting()));
    }
    try {
        StateChange change;
        change.run = true;
        _context.notify(change);
        _runNext();
    } catch (...) {
        _endRun(std::current_exception());
    }
}

std::shared_ptr<ScanStream> BatchRun::_openScan(const QString& handle) {
    return _pool ? _pool->scan(handle, scanSites()) : _scan(handle, scanSites());
}

void BatchRun::_listen(const std::shared_ptr<ScanStream>& stream, std::uint64_t id) {
    stream->listen([this, id](ScanResult result) { _streamResult(id, std::move(result)); },
                   [this, id] { _streamClosed(id); });
}

void BatchRun::_streamResult(std::uint64_t id, ScanResult result) {
    if (id == _generation) {
        if (!_entryPending || !_current) {
            return;
        }
        StateChange change;
        change.appended = AppendedResults{_indexOf(*_current), _current->results.size(), 1};
        _keep(*_current, std::move(result));
        _context.notify(change);
        return;
    }
    // Early results are nobody's to see yet: kept without a notification.
    for (EarlyScan& early : _early) {
        if (early.id == id) {
            early.results.push_back(std::move(result));
            return;
        }
    }
}

void BatchRun::_streamClosed(std::uint64_t id) {
    if (id == _generation) {
        _entryStreamClosed(id);
        return;
    }
    for (EarlyScan& early : _early) {
        if (early.id == id) {
            early.closed = true;
            return;
        }
    }
}

// Listens to the streams of the next queued entries, in batch order, so that they can use the
// slots the running entry leaves idle.
void BatchRun::_openEarlyScans() {
    // Never before the running entry's own stream is listened to (a listener of its start may
    // add handles).
    if (!_scanning || _stopRequested || !_entryPending || !_subscription) {
        return;
    }
    for (const BatchEntry& entry : _batch) {
        if (int(_early.size()) >= _scansAhead) {
            return;
        }
        if (entry.status != EntryStatus::queued ||
            std::any_of(_early.begin(), _early.end(),
                        [&](const EarlyScan& early) { return early.handle == entry.handle; })) {
            continue;
        }
        std::shared_ptr<ScanStream> stream;
        try {
            stream = _openScan(entry.handle);
        } catch (const std::exception& error) {
            // The entry tries again in its own turn.
            qCDebug(debugLog) << "AppState: the early scan of" << entry.handle
                              << "did not start:" << error.what();
            return;
        }
        if (!stream) {
            return;
        }
        const std::uint64_t id = ++_lastStreamId;
        _early.push_back(EarlyScan{entry.handle, id, stream, {}, false});
        _listen(stream, id);
    }
}

void BatchRun::_dropEarlyScans() {
    if (_early.empty()) {
        return;
    }
    std::vector<EarlyScan> dropped = std::move(_early);
    _early.clear();
    for (const EarlyScan& early : dropped) {
        early.stream->cancel();
    }
    // Released from the loop, in case one of the streams is on the stack.
    QTimer::singleShot(0, _context.loop.get(), [dropped = std::move(dropped)] {});
}

void BatchRun::_runNext() {
    if (_stopRequested) {
        _endRun(nullptr);
        return;
    }
    const auto next = std::find_if(_batch.begin(), _batch.end(), [](const BatchEntry& entry) {
        return entry.status == EntryStatus::queued;
    });
    if (next == _batch.end()) {
        _endRun(nullptr);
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
    _entryPending = true;
    _entryStopped = false;

    const SiteList& sites = scanSites();
    entry.results.reserve(sites.size() + _context.catalog.manualSites().size());
    // Its stream may have been listened to already: what it found so far is its first results.
    std::optional<EarlyScan> early;
    const auto found = std::find_if(_early.begin(), _early.end(),
                                    [&](const EarlyScan& e) { return e.handle == entry.handle; });
    if (found != _early.end()) {
        early = std::move(*found);
        _early.erase(found);
        for (ScanResult& result : early->results) {
            _keep(entry, std::move(result));
        }
        if (!entry.results.empty()) {
            change.appended = AppendedResults{index, 0, entry.results.size()};
        }
        _generation = early->id;
        _subscription = early->stream;
    } else {
        _generation = ++_lastStreamId;
    }
    const std::uint64_t generation = _generation;
    _context.notify(change);
    if (!_entryPending) {
        // Stopped by a listener of the start: the entry ends before anything more is requested.
        return;
    }

    if (!early) {
        try {
            _subscription = _openScan(entry.handle);
        } catch (const std::exception& error) {
            // A stream that cannot even start ends its entry like a stream that reports an
            // error.
            qCDebug(debugLog) << "AppState: the scan of" << entry.handle
                              << "did not start:" << error.what();
            _subscription.reset();
        }
        if (!_subscription) {
            _entryStreamClosed(generation);
            return;
        }
        // Keep the stream alive for as long as it may call back, whatever happens to the member.
        const std::shared_ptr<ScanStream> stream = _subscription;
        _listen(stream, generation);
    }
    // Listened to after the running entry's own stream, so that its requests go first.
    _openEarlyScans();
    if (early && early->closed) {
        _entryStreamClosed(generation);
    }
}

void BatchRun::_entryStreamClosed(std::uint64_t generation) {
    if (generation != _generation || !_entryPending) {
        return;
    }
    _entryPending = false;
    // The rest runs from the loop: the stream that called us must be left before it is dropped.
    QTimer::singleShot(0, _context.loop.get(), [this, generation] {
        if (generation == _generation && _scanning) {
            _finishEntry();
        }
    });
}

void BatchRun::_finishEntry() {
    try {
        _subscription.reset();
        BatchEntry& entry = *_current;
        const int index = _indexOf(entry);
        StateChange change;
        if (_entryStopped) {
            entry.status = EntryStatus::stopped;
            entry.finishedAt = _context.clock();
            change.entryStatus = index;
        } else if (entry.status == EntryStatus::running) {
            entry.status = EntryStatus::done;
            entry.finishedAt = _context.clock();
            change.entryStatus = index;
        }
        const std::size_t before = entry.results.size();
        addManualRows(entry);
        if (entry.results.size() > before) {
            change.appended = AppendedResults{index, before, entry.results.size() - before};
        }
        change.history = _history.remember(entry);
        _context.notify(change);
        _runNext();
    } catch (...) {
        _endRun(std::current_exception());
    }
}

void BatchRun::_endRun(std::exception_ptr failure) {
    _scanning = false;
    _stopRequested = false;
    _entryPending = false;
    _current = nullptr;
    _generation = 0;
    if (_subscription) {
        _subscription->cancel();
        // Released from the loop, in case the stream itself is on the stack.
        QTimer::singleShot(0, _context.loop.get(), [stream = std::move(_subscription)] {});
    }
    // Entries that had not had their turn stay queued, with nothing of what was found early.
    _dropEarlyScans();
    _pool.reset();
    RunDone done = std::move(_runDone);
    _runDone = nullptr;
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
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            qCDebug(debugLog) << "AppState: the scan queue stopped on a failure:" << error.what();
        } catch (...) {
            qCDebug(debugLog) << "AppState: the scan queue stopped on a failure";
        }
    }
}

void BatchRun::stop() {
    if (!_scanning) {
        return;
    }
    _stopRequested = true;
    // The entries after the running one keep their place in the queue, and nothing of them.
    _dropEarlyScans();
    StateChange change;
    // A stream that has already ended keeps its entry as it ended: the stop then only ends the
    // run once that entry is finished and remembered.
    if (_entryPending) {
        _entryStopped = true;
        if (_subscription) {
            // Results not delivered yet are lost. The stream object is released from the loop.
            _subscription->cancel();
        }
        if (BatchEntry* entry = _running()) {
            entry->status = EntryStatus::stopped;
            entry->finishedAt = _context.clock();
            change.entryStatus = _indexOf(*entry);
        }
        _entryStreamClosed(_generation);
    }
    _context.notify(change);
}

void BatchRun::addManualRows(BatchEntry& entry) {
    const std::size_t before = entry.results.size();
    appendManualRows(entry.results, _context.catalog, entry.handle, _context.clock());
    // Manual rows are kept results like any other: each gets its serial.
    for (std::size_t i = before; i < entry.results.size(); ++i) {
        entry.results[i].serial = ++_lastSerial;
    }
}

void BatchRun::removeEntry(const QString& handle) {
    if (_scanning) {
        return;
    }
    StateChange change;
    change.batch = std::erase_if(_batch, [&handle](const BatchEntry& entry) {
                       return entry.handle == handle;
                   }) > 0;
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
    _batch.clear();
    _selection._replace(std::nullopt);
    StateChange change;
    change.batch = true;
    change.handleSelection = true;
    change.resultSelection = true;
    _context.notify(change);
}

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
    const ProxySetting setting = _proxy.setting();
    const QUrl target = proxyCheckTarget(*sites.front());
    if (effectiveProxy(setting, target).isEmpty()) {
        _startRun(std::move(done));
        return;
    }
    _checkingProxy = true;
    StateChange change;
    change.run = true;
    _context.notify(change);
    checkProxy(setting, target, _proxyTimeout,
               [this, alive = QPointer<QObject>(_context.loop.get()), done = std::move(done),
                refused = std::move(refused)](const ProxyCheckOutcome& outcome) mutable {
                   if (!alive) {
                       return;
                   }
                   _checkingProxy = false;
                   if (outcome.ok()) {
                       _startRun(std::move(done));
                       return;
                   }
                   StateChange ended;
                   ended.run = true;
                   _context.notify(ended);
                   if (refused) {
                       refused(outcome);
                   }
                   if (done) {
                       done(nullptr);
                   }
               });
}
}  // namespace tarnwick
