#pragma once

#include "scanner.h"
#include "site_health.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace tarnwick {

// Checks sites' rules against their claimed handles and made-up ones, through the same probe
// and the same schedule as scans, on the event loop. Each site's entry is handed on as soon as
// both of its requests are answered (sites without a claimed handle at once, unchecked); then
// `done`. At most `concurrency` requests are in flight, and never two at once on one site or on
// sites that share a host, as in a scan. After cancel(), or once the object is gone, nothing is
// called again.
class SiteSelfCheck {
public:
    using EntryCallback = std::function<void(const SiteHealthEntry&)>;
    // Requests answered so far and all requests of the run.
    using ProgressCallback = std::function<void(int, int)>;
    using DoneCallback = std::function<void()>;

    // `proxy` as for scans: the requests go the way a scan's would.
    SiteSelfCheck(SiteList sites, ScanLimits limits, ProxySetting proxy = {});
    ~SiteSelfCheck();
    SiteSelfCheck(const SiteSelfCheck&) = delete;
    SiteSelfCheck& operator=(const SiteSelfCheck&) = delete;

    // Starts from the event loop; a second call is ignored.
    void start(EntryCallback onEntry, ProgressCallback onProgress, DoneCallback onDone);
    void cancel();

    // All requests of the run: one or two per site with a claimed handle.
    int requestCount() const { return int(_jobs.size()); }

private:
    struct Job {
        std::size_t site;
        bool claimed;
    };
    struct Pending {
        std::optional<HealthProbe> claimed;
        std::optional<HealthProbe> absent;
        int outstanding = 0;
        QString fingerprint;
    };

    void _finished(std::size_t job, std::optional<ScanResult> result);
    void _emitEntry(std::size_t site);
    void _finishRun();

    SiteList _sites;
    ScanLimits _limits;
    ProxySetting _proxy;
    std::vector<Pending> _pending;
    std::vector<Job> _jobs;
    std::vector<std::shared_ptr<ScanStream>> _streams;
    int _answered = 0;
    bool _started = false;
    bool _cancelled = false;
    EntryCallback _onEntry;
    ProgressCallback _onProgress;
    DoneCallback _onDone;
    std::unique_ptr<QObject> _context;
};

}  // namespace tarnwick
