#include "app_state.h"

#include "debug_log.h"
#include "handles.h"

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
    for (const QString& handle : parse.valid) {
        BatchEntry entry;
        entry.handle = handle;
        _batch.push_back(std::move(entry));
    }
    if (!_selectedUsername && !parse.valid.isEmpty()) {
        _selectedUsername = parse.valid.first();
    }
    _notify();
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

void AppState::scanQueue(RunDone done) {
    const bool anyQueued = std::any_of(_batch.begin(), _batch.end(), [](const BatchEntry& entry) {
        return entry.status == EntryStatus::queued;
    });
    if (_scanning || !anyQueued) {
        if (done) {
            done(nullptr);
        }
        return;
    }
    _scanning = true;
    _stopRequested = false;
    _runDone = std::move(done);
    try {
        _notify();
        _runNext();
    } catch (...) {
        _endRun(std::current_exception());
    }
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
    if (!_selectedUsername) {
        _selectedUsername = entry.handle;
    }
    entry.status = EntryStatus::running;
    entry.results.clear();
    entry.startedAt = _clock();
    entry.finishedAt.reset();
    _current = &entry;
    const std::uint64_t generation = ++_generation;
    _entryPending = true;
    _entryStopped = false;
    _notify();
    if (!_entryPending) {
        // Stopped by a listener of the start: the entry ends before anything was requested.
        return;
    }

    const SiteList sites = scanSites();
    entry.results.reserve(sites.size() + _catalog.manualSites().size());
    try {
        _subscription = _scan(entry.handle, sites);
    } catch (const std::exception& error) {
        // A stream that cannot even start ends its entry like a stream that reports an error.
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
    stream->listen(
        [this, generation](ScanResult result) {
            if (generation != _generation || !_entryPending || !_current) {
                return;
            }
            _current->results.push_back(std::move(result));
            _notify();
        },
        [this, generation] { _entryStreamClosed(generation); });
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
        if (_entryStopped) {
            entry.status = EntryStatus::stopped;
            entry.finishedAt = _clock();
        } else if (entry.status == EntryStatus::running) {
            entry.status = EntryStatus::done;
            entry.finishedAt = _clock();
        }
        _addManualRows(entry);
        _remember(entry);
        _notify();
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
    ++_generation;
    if (_subscription) {
        _subscription->cancel();
        // Released from the loop, in case the stream itself is on the stack.
        QTimer::singleShot(0, _context.get(), [stream = std::move(_subscription)] {});
    }
    RunDone done = std::move(_runDone);
    _runDone = nullptr;
    try {
        _notify();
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
        }
        _entryStreamClosed(_generation);
    }
    _notify();
}

void AppState::_addManualRows(BatchEntry& entry) {
    QSet<QString> noted;
    for (const ScanResult& result : entry.results) {
        if (result.verdict == Verdict::manual) {
            noted.insert(result.site->id());
        }
    }
    const TimePoint now = _clock();
    for (const SitePtr& site : _catalog.manualSites()) {
        if (noted.contains(site->id())) {
            continue;
        }
        noted.insert(site->id());
        entry.results.push_back(manualRow(entry.handle, site, now));
    }
}

void AppState::removeEntry(const QString& handle) {
    if (_scanning) {
        return;
    }
    std::erase_if(_batch, [&handle](const BatchEntry& entry) { return entry.handle == handle; });
    if (_selectedUsername == handle) {
        _selectedUsername = _batch.empty() ? std::nullopt : std::optional(_batch.front().handle);
        _selectedResult.reset();
    }
    _notify();
}

void AppState::clearBatch() {
    if (_scanning) {
        return;
    }
    _batch.clear();
    _selectedUsername.reset();
    _selectedResult.reset();
    _notify();
}

void AppState::setScanCore(bool value) {
    if (_scanning) {
        return;
    }
    _scanCore = value;
    _notify();
}

}  // namespace tarnwick
