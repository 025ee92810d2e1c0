/*
 * Checks each site by scanning its claimed handle and, where one can be made, a made-up handle,
 * then hands out one SiteHealthEntry per site. The constructor turns the sites into jobs, and
 * start queues the first _pump, which fills the free slots. A finished stream comes back through
 * _finished, which frees its slot, reports and pumps again until no job is left. _pending is
 * indexed by site and _streams by job. Progress depends on a running event loop, and after cancel
 * no callback is called.
 */
#include "site_check.h"

#include <QTimer>

namespace tarnwick {

SiteCheck::SiteCheck(SiteList sites, ScanLimits limits, ProxySetting proxy)
    : _sites(std::move(sites)),
      _limits(limits),
      _proxy(std::move(proxy)),
      _context(std::make_unique<QObject>()) {
    _pending.resize(_sites.size());
    for (std::size_t i = 0; i < _sites.size(); ++i) {
        const Site& site = *_sites[i];
        Pending& pending = _pending[i];
        pending.fingerprint = ruleFingerprint(site);
        // Without a claimed handle there is no job; outstanding stays 0, which is how start
        // recognises the site.
        if (!site.claimed()) {
            continue;
        }
        pending.claimed = HealthProbe{*site.claimed(), {}, {}, {}, {}};
        _jobs.push_back({i, true});
        ++pending.outstanding;
        if (const std::optional<QString> absent = absentHandleFor(site)) {
            pending.absent = HealthProbe{*absent, {}, {}, {}, {}};
            _jobs.push_back({i, false});
            ++pending.outstanding;
        }
    }
    _streams.resize(_jobs.size());
}

// Timers queued on _context are dropped when it is destroyed, so their captured this is not used
// afterwards.
SiteCheck::~SiteCheck() {
    cancel();
}

void SiteCheck::start(EntryCallback onEntry, ProgressCallback onProgress, DoneCallback onDone) {
    if (_started) {
        return;
    }
    _started = true;
    _onEntry = std::move(onEntry);
    _onProgress = std::move(onProgress);
    _onDone = std::move(onDone);
    QTimer::singleShot(0, _context.get(), [this] {
        // Sites with nothing to check are done before anything is requested.
        for (std::size_t i = 0; i < _sites.size() && !_cancelled; ++i) {
            if (_pending[i].outstanding == 0) {
                _emitEntry(i);
            }
        }
        _pump();
    });
}

void SiteCheck::cancel() {
    if (_cancelled) {
        return;
    }
    // Set before the streams are cancelled, so that a call coming back from them returns early.
    // _streams is empty afterwards, which is why _finished tests this flag before indexing it.
    _cancelled = true;
    for (const std::shared_ptr<ScanStream>& stream : _streams) {
        if (stream) {
            stream->cancel();
        }
    }
    _streams.clear();
}

void SiteCheck::_pump() {
    if (_cancelled) {
        return;
    }
    // Each request is a scan of one site, so that a slow site holds up only its own slot.
    const Scanner scanner(1, _limits.timeout, _proxy);
    // With a limit of 3 and 5 jobs, jobs 0 to 2 start at once and job 3 when one of them ends. A
    // limit of 0 or less counts as 1.
    while (_running < std::max(1, _limits.concurrency) && _next < _jobs.size()) {
        const std::size_t j = _next++;
        ++_running;
        const Job& job = _jobs[j];
        const Pending& pending = _pending[job.site];
        const QString handle = job.claimed ? pending.claimed->handle : pending.absent->handle;
        // Shared by both callbacks; it stays empty when the stream ends without a result, which
        // gives a probe without a verdict.
        auto result = std::make_shared<std::optional<ScanResult>>();
        _streams[j] = scanner.scan(handle, SiteList{_sites[job.site]});
        _streams[j]->listen([result](ScanResult r) { *result = std::move(r); },
                            [this, j, result] {
                                // Not from inside the finished stream's own callback.
                                QTimer::singleShot(0, _context.get(), [this, j, result] {
                                    _finished(j, std::move(*result));
                                });
                            });
        if (_cancelled) {
            return;
        }
    }
    // Also reached straight from start when there are no jobs. The handler is moved out first, so
    // a later _pump cannot report the end twice.
    if (_next == _jobs.size() && _running == 0 && _onDone) {
        DoneCallback done = std::move(_onDone);
        _onDone = nullptr;
        done();
    }
}

void SiteCheck::_finished(std::size_t j, std::optional<ScanResult> result) {
    if (_cancelled) {
        return;
    }
    _streams[j].reset();
    --_running;
    ++_answered;
    const Job job = _jobs[j];
    Pending& pending = _pending[job.site];
    std::optional<HealthProbe>& probe = job.claimed ? pending.claimed : pending.absent;
    // The new probe takes its handle from the placeholder it replaces.
    probe = HealthProbe::of(probe->handle, result);
    if (_onProgress) {
        _onProgress(_answered, int(_jobs.size()));
    }
    if (_cancelled) {
        return;
    }
    // The two answers of a site may arrive in either order; the count goes from 2 to 0 and the
    // last one emits.
    if (--pending.outstanding == 0) {
        _emitEntry(job.site);
    }
    _pump();
}

void SiteCheck::_emitEntry(std::size_t site) {
    const Pending& pending = _pending[site];
    SiteHealthEntry entry;
    entry.siteId = _sites[site]->id();
    entry.health = siteHealthOf(pending.claimed, pending.absent);
    entry.claimed = pending.claimed;
    entry.absent = pending.absent;
    entry.checkedAt = nowMicros();
    entry.fingerprint = pending.fingerprint;
    if (_onEntry) {
        _onEntry(entry);
    }
}

}  // namespace tarnwick
