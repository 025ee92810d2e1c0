#pragma once

// One scan of a batch of handles, as every face runs it: the one connection through the proxy
// first, so that a proxy that does not work is said once rather than as a failure on every
// site, then the batch scan over one pool. The faces only say what to do with what it tells.

#include "batch_scan.h"
#include "proxy.h"
#include "proxy_check.h"
#include "scanner.h"
#include "site.h"
#include "site_health.h"
#include "site_self_check.h"

#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarnwick {

// A scan of handles, or the self-check of the sites' rules (a known profile and a made-up
// handle on each site).
enum class ScanJobKind { handles, selfCheck };

struct ScanJobSetup {
    ScanJobKind kind = ScanJobKind::handles;
    SiteList sites;
    int concurrency = defaultScanLimits.concurrency;
    std::chrono::microseconds timeout = defaultScanLimits.timeout;
    ProxySetting proxy;
    // Each finished handle gets a row for every manual platform of this catalogue.
    const SiteCatalog* manualRowsFrom = nullptr;
    // A site whose rule failed its latest self-check answers "unclear" where it was caught out.
    std::function<const SiteHealthBook&()> health;
    // How long the check before the scan may wait for the proxy; `timeout` when none.
    std::optional<std::chrono::milliseconds> proxyTimeout;
    // How many handles after the current one are listened to ahead of their turn.
    int ahead = kScansAhead;
    // Another source of streams than a scanner over `sites`; such a source takes no proxy.
    OpenScan open;
    // Whether one connection through the proxy comes first.
    bool checkProxy = true;
    std::function<TimePoint()> clock = nowMicros;
};

// Besides the batch's own events: the outcome of the check before it.
struct ScanJobEvents {
    // The proxy worked (or none is used): the batch begins when this returns, with the handles
    // added so far. It may cancel the job instead.
    std::function<void()> beginning;
    // The proxy did not work: nothing follows.
    std::function<void(const ProxyCheckOutcome& outcome)> refused;
    // Beginning the batch threw: nothing follows.
    std::function<void(std::exception_ptr failure)> failed;
    BatchScanEvents batch;
    // Those of a self-check: each site's entry, the requests answered of all, the end.
    SiteSelfCheck::EntryCallback entry;
    SiteSelfCheck::ProgressCallback progress;
    SiteSelfCheck::DoneCallback checked;
};

class ScanJob : public std::enable_shared_from_this<ScanJob> {
public:
    static std::shared_ptr<ScanJob> create(ScanJobSetup setup, ScanJobEvents events);
    ~ScanJob();
    ScanJob(const ScanJob&) = delete;
    ScanJob& operator=(const ScanJob&) = delete;

    // Queues a handle behind the others; once the batch runs it may use idle slots at once.
    void add(const QString& handle);
    // Checks the proxy when the scans take one, then begins the batch: at once when there is
    // nothing to check, otherwise from the event loop.
    void start();
    // The check before the batch is on its way.
    bool checkingProxy() const { return _checking; }
    // The requests of a self-check, from `beginning` on; 0 before.
    int requestCount() const { return _selfCheck ? _selfCheck->requestCount() : 0; }
    // As BatchScan::stop; false before the batch has begun.
    bool stop();
    // Ends everything at once: nothing is told any more.
    void cancel();

private:
    ScanJob(ScanJobSetup setup, ScanJobEvents events);
    void _begin();
    void _beginBatch();
    void _beginSelfCheck();

    ScanJobSetup _setup;
    ScanJobEvents _events;
    std::vector<QString> _handles;
    std::shared_ptr<BatchScan> _batch;
    std::unique_ptr<SiteSelfCheck> _selfCheck;
    bool _checking = false;
    bool _cancelled = false;
};

}  // namespace tarnwick
