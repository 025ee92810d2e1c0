/*
 * Runs one scan or self-check in stages: an optional connection through the proxy, the beginning
 * event, then the batch or the self-check, which reports through the caller's callbacks. Handles
 * added early wait in the job and move to the batch once it exists. The cancelled flag is tested
 * when the proxy's answer arrives and after the beginning event; it is never reset, so a cancelled
 * job cannot start again.
 */
#include "scan_job.h"

namespace tarnwick {

std::shared_ptr<ScanJob> ScanJob::create(ScanJobSetup setup, ScanJobEvents events) {
    return std::shared_ptr<ScanJob>(new ScanJob(std::move(setup), std::move(events)));
}

ScanJob::ScanJob(ScanJobSetup setup, ScanJobEvents events)
    : _setup(std::move(setup)), _events(std::move(events)) {}

ScanJob::~ScanJob() {
    cancel();
}

void ScanJob::add(const QString& handle) {
    if (_batch) {
        _batch->add(handle);
    } else {
        _handles.push_back(handle);
    }
}

void ScanJob::start() {
    // A second start does nothing while the check runs or once the scan exists; after a refused
    // proxy it may be called again.
    if (_cancelled || _checking || _batch || _selfCheck) {
        return;
    }
    // Streams of another source take no proxy; neither does a scan of no site.
    const std::optional<QUrl> target = !_setup.checkProxy || _setup.open || _setup.sites.empty()
                                           ? std::nullopt
                                           : proxyCheckTarget(_setup.proxy, _setup.sites);
    if (!target) {
        _begin();
        return;
    }
    _checking = true;
    const std::chrono::milliseconds timeout = _setup.proxyTimeout.value_or(
        std::chrono::duration_cast<std::chrono::milliseconds>(_setup.timeout));
    // The callback holds only a weak pointer, so a job dropped meanwhile is destroyed and the
    // outcome ignored.
    checkProxy(_setup.proxy, *target, timeout,
               [weak = weak_from_this()](const ProxyCheckOutcome& outcome) {
                   const std::shared_ptr<ScanJob> self = weak.lock();
                   if (!self || self->_cancelled) {
                       return;
                   }
                   // Cleared before the events, so checkingProxy is already false inside them.
                   self->_checking = false;
                   if (outcome.ok()) {
                       self->_begin();
                   } else if (self->_events.refused) {
                       self->_events.refused(outcome);
                   }
               });
}

void ScanJob::_begin() {
    // Whatever a listener does to the job, it lives through its first steps.
    const std::shared_ptr<ScanJob> self = shared_from_this();
    try {
        if (_setup.kind == ScanJobKind::selfCheck) {
            _beginSelfCheck();
        } else {
            _beginBatch();
        }
    } catch (...) {
        // What was already set up is cancelled before the failure is told; without a listener the
        // exception goes on to the caller of _begin.
        if (_batch) {
            _batch->cancel();
        }
        if (_selfCheck) {
            _selfCheck->cancel();
        }
        if (!_events.failed) {
            throw;
        }
        _events.failed(std::current_exception());
    }
}

void ScanJob::_beginBatch() {
    if (_events.beginning) {
        _events.beginning();
    }
    // The beginning event may have cancelled the job when there was no batch yet to cancel.
    if (_cancelled) {
        return;
    }
    BatchScanOptions options;
    options.open =
        _setup.open
            ? _setup.open
            : pooledScans(Scanner(_setup.concurrency, _setup.timeout, _setup.proxy), _setup.sites);
    options.ahead = _setup.ahead;
    options.manualRowsFrom = _setup.manualRowsFrom;
    options.health = _setup.health;
    options.clock = _setup.clock;
    _batch = BatchScan::create(std::move(options), _events.batch);
    // Includes handles added during the beginning event, as add queues them until _batch is set.
    for (const QString& handle : _handles) {
        _batch->add(handle);
    }
    _handles.clear();
    const std::shared_ptr<BatchScan> batch = _batch;
    batch->start();
}

void ScanJob::_beginSelfCheck() {
    const ScanLimits limits{_setup.concurrency,
                            std::chrono::duration_cast<std::chrono::seconds>(_setup.timeout)};
    // Made before the beginning event, so requestCount has its number inside it.
    _selfCheck = std::make_unique<SiteSelfCheck>(_setup.sites, limits, _setup.proxy);
    if (_events.beginning) {
        _events.beginning();
    }
    if (_cancelled) {
        return;
    }
    _selfCheck->start(_events.entry, _events.progress, _events.checked);
}

bool ScanJob::stop() {
    return _batch && _batch->stop();
}

void ScanJob::cancel() {
    _cancelled = true;
    _checking = false;
    if (_batch) {
        _batch->cancel();
    }
    if (_selfCheck) {
        _selfCheck->cancel();
    }
}

}  // namespace tarnwick
