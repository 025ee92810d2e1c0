/*
 * Takes queued handles through one turn at a time, driven by stream callbacks and the event loop.
 * _next() opens or picks up a handle's scan, _arrived() passes its results on or holds them, and
 * _closed() or stop() clears _pending and posts _finish(), which reports the handle and calls
 * _next() again until _end(). Scans in _ahead run at the same time but only collect until their
 * handle becomes _current. A Qt event loop must be running, since turns end through zero timers,
 * and cancel() is final.
 */
#include "batch_scan.h"

#include "manual_rows.h"

#include <QTimer>

#include <algorithm>

namespace tarnwick {

// The closure owns the pool, so handles opened through it share one set of slots, while a second
// call of pooledScans makes a pool of its own.
OpenScan pooledScans(const Scanner& scanner, SiteList sites, int ahead) {
    return [pool = ScanPool(scanner, ahead), sites = std::move(sites)](const QString& handle) {
        return pool.scan(handle, sites);
    };
}

// make_shared cannot reach the private constructor, and a shared_ptr must hold the object because
// _next() and _finish() call shared_from_this().
std::shared_ptr<BatchScan> BatchScan::create(BatchScanOptions options, BatchScanEvents events) {
    return std::shared_ptr<BatchScan>(new BatchScan(std::move(options), std::move(events)));
}

BatchScan::BatchScan(BatchScanOptions options, BatchScanEvents events)
    : _options(std::move(options)), _events(std::move(events)) {
    _options.ahead = std::max(_options.ahead, 0);
    // _judged() and _finish() call the clock without a test, and an empty std::function would
    // throw there.
    if (!_options.clock) {
        _options.clock = nowMicros;
    }
}

BatchScan::~BatchScan() {
    if (_current && _current->stream) {
        _current->stream->cancel();
    }
    for (const auto& scan : _ahead) {
        scan->stream->cancel();
    }
}

void BatchScan::add(const QString& handle) {
    _waiting.push_back(handle);
    _listenAhead();
}

void BatchScan::start() {
    if (_running || _cancelled) {
        return;
    }
    _running = true;
    _next();
}

void BatchScan::_next() {
    if (_cancelled) {
        return;
    }
    if (_stopRequested || _waiting.empty()) {
        _end();
        return;
    }
    const QString handle = _waiting.front();
    _waiting.pop_front();
    std::shared_ptr<Listened> scan;
    const auto ahead = std::find_if(_ahead.begin(), _ahead.end(), [&](const auto& listened) {
        return listened->handle == handle;
    });
    if (ahead != _ahead.end()) {
        scan = *ahead;
        _ahead.erase(ahead);
    } else {
        scan = std::make_shared<Listened>();
        scan->handle = handle;
        scan->listened = std::chrono::steady_clock::now();
    }
    _current = scan;
    _pending = true;
    _currentStopped = false;
    std::vector<ScanResult> early = std::move(scan->held);
    scan->held.clear();
    // Judged at the handle's turn rather than on arrival, so held results meet the health book as
    // it stands now.
    for (ScanResult& result : early) {
        result = _judged(std::move(result));
    }
    // Keeps the batch alive when a handler drops the owner's last pointer to it; members are still
    // read after the event.
    const auto self = shared_from_this();
    if (_events.started) {
        _events.started(handle, std::move(early));
    }
    if (_cancelled || !_pending) {
        // Stopped as it started: nothing more of it is asked for.
        return;
    }
    if (!scan->stream) {
        try {
            scan->stream = _options.open(handle);
        } catch (const std::exception&) {
            // A stream that cannot even start ends its handle like one that ends at once.
            scan->stream.reset();
        }
        if (!scan->stream) {
            _closed(scan);
            return;
        }
        _listen(scan);
        if (_cancelled) {
            return;
        }
    }
    // Listened to after the current handle's own stream, so that its requests go first.
    _listenAhead();
    // While the scan was ahead, its end only set the flag, so the turn is ended here. This comes
    // after _listenAhead(), which opens nothing once _closed() has cleared _pending.
    if (scan->closed) {
        _closed(scan);
    }
}

void BatchScan::_listen(const std::shared_ptr<Listened>& scan) {
    // The stream keeps its callbacks; they must not keep the scan that keeps the stream.
    const std::weak_ptr<BatchScan> weakSelf = weak_from_this();
    const std::weak_ptr<Listened> weakScan = scan;
    const std::shared_ptr<ScanStream> stream = scan->stream;
    stream->listen(
        [weakSelf, weakScan](ScanResult result) {
            const auto self = weakSelf.lock();
            const auto scan = weakScan.lock();
            if (self && scan && !self->_cancelled) {
                self->_arrived(scan, std::move(result));
            }
        },
        [weakSelf, weakScan] {
            const auto self = weakSelf.lock();
            const auto scan = weakScan.lock();
            if (self && scan && !self->_cancelled) {
                scan->closed = true;
                // With no answer at all the time runs to the stream's end; otherwise lastAnswer
                // stays at the last result.
                if (!scan->firstRequest) {
                    scan->lastAnswer = std::chrono::steady_clock::now();
                }
                if (scan == self->_current) {
                    self->_closed(scan);
                }
            }
        });
}

void BatchScan::_listenAhead() {
    // Never before the current handle's own stream is listened to.
    if (!_running || _stopRequested || _cancelled || !_pending || !_current || !_current->stream) {
        return;
    }
    for (const QString& handle : _waiting) {
        if (int(_ahead.size()) >= _options.ahead) {
            return;
        }
        // A handle queued twice is listened to once at a time: with a, a, b waiting and two
        // places, a and b are opened, and the second a gets its own scan after the first has taken
        // its turn.
        if (std::any_of(_ahead.begin(), _ahead.end(),
                        [&](const auto& listened) { return listened->handle == handle; })) {
            continue;
        }
        auto scan = std::make_shared<Listened>();
        scan->handle = handle;
        scan->listened = std::chrono::steady_clock::now();
        try {
            scan->stream = _options.open(handle);
        } catch (const std::exception&) {
            // The handle tries again in its own turn.
            return;
        }
        if (!scan->stream) {
            return;
        }
        _ahead.push_back(scan);
        _listen(scan);
        if (_cancelled) {
            return;
        }
    }
}

void BatchScan::_arrived(const std::shared_ptr<Listened>& scan, ScanResult result) {
    const auto now = std::chrono::steady_clock::now();
    // The request time is worked back from the answer: results at 500 ms and 600 ms that took 300
    // ms and 550 ms were asked for at 200 ms and 50 ms. The minimum makes firstRequest 50 ms, and
    // _finish() reports 550 ms.
    const auto asked = now - result.elapsed;
    scan->firstRequest = std::min(scan->firstRequest.value_or(asked), asked);
    scan->lastAnswer = now;
    if (result.verdict == Verdict::manual) {
        scan->manualSeen.push_back(result);
    }
    if (scan != _current) {
        // Nobody's to see before its turn.
        scan->held.push_back(std::move(result));
        return;
    }
    if (_pending && _events.result) {
        _events.result(_judged(std::move(result)));
    }
}

void BatchScan::_closed(const std::shared_ptr<Listened>& scan) {
    if (scan != _current || !_pending) {
        return;
    }
    _pending = false;
    _finishLater();
}

void BatchScan::_finishLater() {
    if (_finishing) {
        return;
    }
    _finishing = true;
    // From the loop: the stream that called us must be left before it is dropped.
    QTimer::singleShot(0, [weak = weak_from_this()] {
        if (const auto self = weak.lock(); self && !self->_cancelled) {
            self->_finish();
        }
    });
}

void BatchScan::_finish() {
    _finishing = false;
    // Taken out of _current first: a stop() from the `finished` handler then finds no open scan
    // and only sets _stopRequested, which _next() obeys.
    const std::shared_ptr<Listened> scan = std::move(_current);
    _current.reset();
    if (!scan) {
        return;
    }
    HandleScanned scanned;
    scanned.handle = scan->handle;
    scanned.stopped = _currentStopped;
    const auto last =
        scan->firstRequest || scan->closed ? scan->lastAnswer : std::chrono::steady_clock::now();
    scanned.elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
        std::max(last, scan->listened) - scan->firstRequest.value_or(scan->listened));
    if (_options.manualRowsFrom) {
        std::vector<ScanResult> rows = scan->manualSeen;
        // appendManualRows() is expected to leave the given rows in front: with 2 seen and 5
        // afterwards, only rows 2 to 4 are handed on, since the first two came in as results.
        const std::size_t seen = rows.size();
        appendManualRows(rows, *_options.manualRowsFrom, scan->handle, _options.clock());
        scanned.manualRows.assign(std::make_move_iterator(rows.begin() + std::ptrdiff_t(seen)),
                                  std::make_move_iterator(rows.end()));
    }
    const auto self = shared_from_this();
    if (_events.finished) {
        _events.finished(std::move(scanned));
    }
    _next();
}

void BatchScan::_end() {
    if (!_running) {
        return;
    }
    _running = false;
    _release(std::move(_ahead));
    _ahead.clear();
    if (_events.ended) {
        _events.ended();
    }
}

bool BatchScan::stop() {
    if (!_running || _cancelled) {
        return false;
    }
    _stopRequested = true;
    // The handles after the current one keep their place, and nothing of what they found.
    for (const auto& scan : _ahead) {
        scan->stream->cancel();
    }
    _release(std::move(_ahead));
    _ahead.clear();
    if (!_current || !_pending) {
        // Its stream has ended already: it finishes as it ended, and the batch ends after it.
        return false;
    }
    // Cleared before the stream is cancelled, so that a result or an end reported from inside
    // cancel() is not delivered and does not finish the handle twice.
    _pending = false;
    _currentStopped = true;
    if (_current->stream) {
        _current->stream->cancel();
    }
    _finishLater();
    return true;
}

void BatchScan::cancel() {
    if (_cancelled) {
        return;
    }
    _cancelled = true;
    _running = false;
    // The flag goes up first and the scans leave the members before any stream is cancelled, so a
    // callback run from inside cancel() finds nothing to act on.
    std::vector<std::shared_ptr<Listened>> dropped = std::move(_ahead);
    _ahead.clear();
    if (_current) {
        dropped.push_back(std::move(_current));
        _current.reset();
    }
    for (const auto& scan : dropped) {
        if (scan->stream) {
            scan->stream->cancel();
        }
    }
    _release(std::move(dropped));
}

// The timer's empty function only owns the scans; they are dropped when it is destroyed after
// running.
void BatchScan::_release(std::vector<std::shared_ptr<Listened>> scans) {
    if (scans.empty()) {
        return;
    }
    // From the loop, in case one of the streams is on the stack.
    QTimer::singleShot(0, [scans = std::move(scans)] {});
}

ScanResult BatchScan::_judged(ScanResult result) const {
    if (_options.health) {
        applySiteHealth(result, _options.health(), _options.clock());
    }
    return result;
}

}  // namespace tarnwick
