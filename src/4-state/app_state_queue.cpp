#include "app_state.h"

#include "debug_log.h"
#include "handles.h"
#include "manual_rows.h"

#include <QSet>
#include <QTimer>

#include <algorithm>

namespace tarnwick {

AddOutcome AppState::addHandles(const QString& text) {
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
    if (!_selectedUsername && !parse.valid.isEmpty()) {
        _selectedUsername = parse.valid.first();
        change.handleSelection = true;
    }
    _notify(change);
    if (change.batch) {
        // Added during a run: they may use the slots the running entry leaves idle.
        _openEarlyScans();
    }
    return AddOutcome{parse.valid, parse.invalid, parse.repeated};
}

BatchEntry* AppState::_running() {
    const auto it = std::find_if(_batch.begin(), _batch.end(), [](const BatchEntry& entry) {
        return entry.status == EntryStatus::running;
    });
    return it == _batch.end() ? nullptr : &*it;
}

const BatchEntry* AppState::runningEntry() const {
    return const_cast<AppState*>(this)->_running();
}

const SiteList& AppState::scanSites() const {
    return _scanCore ? _catalog.coreSites() : _catalog.sites;
}

int AppState::scannedSites() const {
    if (const BatchEntry* entry = runningEntry()) {
        return int(entry->results.size());
    }
    return int(scanSites().size());
}

double AppState::scanProgress() const {
    const BatchEntry* entry = runningEntry();
    const std::size_t total = scanSites().size();
    if (!entry || total == 0) {
        return 0.0;
    }
    return std::min(1.0, double(entry->results.size()) / double(total));
}

void AppState::_startRun(RunDone done) {
    const bool anyQueued = std::any_of(_batch.begin(), _batch.end(), [](const BatchEntry& entry) {
        return entry.status == EntryStatus::queued;
    });
    if (_scanning || checkingSites() || !anyQueued) {
        if (done) {
            done(nullptr);
        }
        return;
    }
    _scanning = true;
    _stopRequested = false;
    _runDone = std::move(done);
    if (_scanner) {
        _pool.emplace(Scanner(_scanner->concurrency(), _scanner->timeout(), proxy()));
    }
    try {
        StateChange change;
        change.run = true;
        _notify(change);
        _runNext();
    } catch (...) {
        _endRun(std::current_exception());
    }
}

std::shared_ptr<ScanStream> AppState::_openScan(const QString& handle) {
    return _pool ? _pool->scan(handle, scanSites()) : _scan(handle, scanSites());
}

void AppState::_listen(const std::shared_ptr<ScanStream>& stream, std::uint64_t id) {
    stream->listen([this, id](ScanResult result) { _streamResult(id, std::move(result)); },
                   [this, id] { _streamClosed(id); });
}

void AppState::_streamResult(std::uint64_t id, ScanResult result) {
    if (id == _generation) {
        if (!_entryPending || !_current) {
            return;
        }
        StateChange change;
        change.appended = AppendedResults{_indexOf(*_current), _current->results.size(), 1};
        _keep(*_current, std::move(result));
        _notify(change);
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

void AppState::_streamClosed(std::uint64_t id) {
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
void AppState::_openEarlyScans() {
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

void AppState::_dropEarlyScans() {
    if (_early.empty()) {
        return;
    }
    std::vector<EarlyScan> dropped = std::move(_early);
    _early.clear();
    for (const EarlyScan& early : dropped) {
        early.stream->cancel();
    }
    // Released from the loop, in case one of the streams is on the stack.
    QTimer::singleShot(0, _context.get(), [dropped = std::move(dropped)] {});
}

void AppState::_runNext() {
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
    if (!_selectedUsername) {
        _selectedUsername = entry.handle;
        change.handleSelection = true;
    }
    entry.status = EntryStatus::running;
    // A queued entry has no results; should it have some, the screens must drop their rows.
    change.batch = !entry.results.empty();
    entry.results.clear();
    entry.startedAt = _clock();
    entry.finishedAt.reset();
    _current = &entry;
    _entryPending = true;
    _entryStopped = false;

    const SiteList& sites = scanSites();
    entry.results.reserve(sites.size() + _catalog.manualSites().size());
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
    _notify(change);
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

void AppState::_entryStreamClosed(std::uint64_t generation) {
    if (generation != _generation || !_entryPending) {
        return;
    }
    _entryPending = false;
    // The rest runs from the loop: the stream that called us must be left before it is dropped.
    QTimer::singleShot(0, _context.get(), [this, generation] {
        if (generation == _generation && _scanning) {
            _finishEntry();
        }
    });
}

void AppState::_finishEntry() {
    try {
        _subscription.reset();
        BatchEntry& entry = *_current;
        const int index = _indexOf(entry);
        StateChange change;
        if (_entryStopped) {
            entry.status = EntryStatus::stopped;
            entry.finishedAt = _clock();
            change.entryStatus = index;
        } else if (entry.status == EntryStatus::running) {
            entry.status = EntryStatus::done;
            entry.finishedAt = _clock();
            change.entryStatus = index;
        }
        const std::size_t before = entry.results.size();
        _addManualRows(entry);
        if (entry.results.size() > before) {
            change.appended = AppendedResults{index, before, entry.results.size() - before};
        }
        const std::vector<HistoryEntry> historyBefore = _history;
        _remember(entry);
        change.history = _history != historyBefore;
        _notify(change);
        _runNext();
    } catch (...) {
        _endRun(std::current_exception());
    }
}

void AppState::_endRun(std::exception_ptr failure) {
    _scanning = false;
    _stopRequested = false;
    _entryPending = false;
    _current = nullptr;
    _generation = 0;
    if (_subscription) {
        _subscription->cancel();
        // Released from the loop, in case the stream itself is on the stack.
        QTimer::singleShot(0, _context.get(), [stream = std::move(_subscription)] {});
    }
    // Entries that had not had their turn stay queued, with nothing of what was found early.
    _dropEarlyScans();
    _pool.reset();
    RunDone done = std::move(_runDone);
    _runDone = nullptr;
    try {
        StateChange change;
        change.run = true;
        _notify(change);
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

void AppState::stop() {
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
            entry->finishedAt = _clock();
            change.entryStatus = _indexOf(*entry);
        }
        _entryStreamClosed(_generation);
    }
    _notify(change);
}

void AppState::_addManualRows(BatchEntry& entry) {
    const std::size_t before = entry.results.size();
    appendManualRows(entry.results, _catalog, entry.handle, _clock());
    // Manual rows are kept results like any other: each gets its serial.
    for (std::size_t i = before; i < entry.results.size(); ++i) {
        entry.results[i].serial = ++_lastSerial;
    }
}

void AppState::removeEntry(const QString& handle) {
    if (_scanning) {
        return;
    }
    StateChange change;
    change.batch = std::erase_if(_batch, [&handle](const BatchEntry& entry) {
                       return entry.handle == handle;
                   }) > 0;
    if (_selectedUsername == handle) {
        _selectedUsername = _batch.empty() ? std::nullopt : std::optional(_batch.front().handle);
        _selectedResult.reset();
        change.handleSelection = true;
        change.resultSelection = true;
    }
    _notify(change);
}

void AppState::clearBatch() {
    if (_scanning) {
        return;
    }
    _batch.clear();
    _selectedUsername.reset();
    _selectedResult.reset();
    StateChange change;
    change.batch = true;
    change.handleSelection = true;
    change.resultSelection = true;
    _notify(change);
}

void AppState::setScanCore(bool value) {
    if (_scanning) {
        return;
    }
    _scanCore = value;
    StateChange change;
    change.scanScope = true;
    _notify(change);
}

}  // namespace tarnwick
