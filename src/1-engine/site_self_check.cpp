/*
 * Probes each site's rules with its claimed handle and, where there is one, a made-up handle, and
 * turns the answers into a health entry per site. The constructor lays out the jobs, start() hands
 * each one to the pool as a scan of a single site, and every finished stream comes back through
 * _finished(). That lowers the site's outstanding count, emits the entry at zero, and ends the run
 * once all jobs are answered. Entry and progress callbacks may call cancel(), so _cancelled is
 * tested again after them.
 */
#include "site_self_check.h"

#include <QTimer>

namespace tarnwick {

SiteSelfCheck::SiteSelfCheck(SiteList sites, ScanLimits limits, ProxySetting proxy)
    : _sites(std::move(sites)),
      _limits(limits),
      _proxy(std::move(proxy)),
      _context(std::make_unique<QObject>()) {
    _pending.resize(_sites.size());
    for (std::size_t i = 0; i < _sites.size(); ++i) {
        const Site& site = *_sites[i];
        Pending& pending = _pending[i];
        pending.fingerprint = ruleFingerprint(site);
        // A site without a claimed handle gets no job and keeps outstanding at 0. Three sites with
        // both handles, only a claimed one and none give 2 + 1 + 0 = 3 jobs.
        if (!site.claimed()) {
            continue;
        }
        // Until the answer comes, the probe only carries the handle to scan; _finished() reads it
        // from here and replaces the whole probe.
        pending.claimed = HealthProbe{*site.claimed(), {}, {}, {}, {}};
        _jobs.push_back({i, true});
        ++pending.outstanding;
        if (const std::optional<QString> absent = absentHandleFor(site)) {
            pending.absent = HealthProbe{*absent, {}, {}, {}, {}};
            _jobs.push_back({i, false});
            ++pending.outstanding;
        }
    }
    // One slot per job under the same index, null until start() fills it, which is why cancel()
    // tests each pointer.
    _streams.resize(_jobs.size());
}

SiteSelfCheck::~SiteSelfCheck() {
    cancel();
}

void SiteSelfCheck::start(EntryCallback onEntry, ProgressCallback onProgress, DoneCallback onDone) {
    if (_started) {
        return;
    }
    _started = true;
    _onEntry = std::move(onEntry);
    _onProgress = std::move(onProgress);
    _onDone = std::move(onDone);
    // The timer is bound to _context, so it is dropped if this object is destroyed before the
    // event loop gets to it.
    QTimer::singleShot(0, _context.get(), [this] {
        // Sites with nothing to check are done before anything is requested.
        for (std::size_t i = 0; i < _sites.size() && !_cancelled; ++i) {
            if (_pending[i].outstanding == 0) {
                _emitEntry(i);
            }
        }
        if (_cancelled) {
            return;
        }
        if (_jobs.empty()) {
            _finishRun();
            return;
        }
        // Each request is a scan of one site in one schedule, so that a slow site holds up only
        // its own slot. Every request may be considered for a free slot: the claimed handle's
        // request of a site goes first, its made-up one waits for it (one site, one host).
        const ScanPool pool(Scanner(std::max(1, _limits.concurrency), _limits.timeout, _proxy),
                            int(_jobs.size()));
        for (std::size_t j = 0; j < _jobs.size(); ++j) {
            const Job& job = _jobs[j];
            const Pending& pending = _pending[job.site];
            _streams[j] = pool.scan(job.claimed ? pending.claimed->handle : pending.absent->handle,
                                    SiteList{_sites[job.site]});
        }
        for (std::size_t j = 0; j < _jobs.size() && !_cancelled; ++j) {
            // Stays empty when the stream ends without a result; _finished() then builds the probe
            // from nullopt.
            auto result = std::make_shared<std::optional<ScanResult>>();
            _streams[j]->listen([result](ScanResult r) { *result = std::move(r); },
                                [this, j, result] {
                                    // Not from inside the finished stream's own callback.
                                    QTimer::singleShot(0, _context.get(), [this, j, result] {
                                        _finished(j, std::move(*result));
                                    });
                                });
        }
    });
}

void SiteSelfCheck::cancel() {
    if (_cancelled) {
        return;
    }
    _cancelled = true;
    for (const std::shared_ptr<ScanStream>& stream : _streams) {
        if (stream) {
            stream->cancel();
        }
    }
    _streams.clear();
}

void SiteSelfCheck::_finished(std::size_t j, std::optional<ScanResult> result) {
    // cancel() empties _streams, so the index j is valid below only while the run is not
    // cancelled.
    if (_cancelled) {
        return;
    }
    _streams[j].reset();
    ++_answered;
    const Job job = _jobs[j];
    Pending& pending = _pending[job.site];
    std::optional<HealthProbe>& probe = job.claimed ? pending.claimed : pending.absent;
    probe = HealthProbe::of(probe->handle, result);
    if (_onProgress) {
        _onProgress(_answered, int(_jobs.size()));
    }
    if (_cancelled) {
        return;
    }
    if (--pending.outstanding == 0) {
        _emitEntry(job.site);
    }
    if (!_cancelled && _answered == int(_jobs.size())) {
        _finishRun();
    }
}

void SiteSelfCheck::_finishRun() {
    if (_onDone) {
        // Moved to a local first, so that it is called at most once and its captures stay alive
        // while it runs, whatever happens to the member.
        DoneCallback done = std::move(_onDone);
        _onDone = nullptr;
        done();
    }
}

void SiteSelfCheck::_emitEntry(std::size_t site) {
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
