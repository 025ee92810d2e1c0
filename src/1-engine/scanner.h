#pragma once

#include "proxy.h"
#include "scan_result.h"
#include "site.h"

#include <chrono>
#include <functional>
#include <memory>

namespace tarnwick {

// One scan of one handle over a list of sites. Idle until listened to; results arrive in the
// order their probes finish, then onDone. After cancel() no callback is called again.
class ScanStream {
public:
    using ResultCallback = std::function<void(ScanResult)>;
    using DoneCallback = std::function<void()>;

    virtual ~ScanStream() = default;
    // Single subscription: a second call is ignored.
    virtual void listen(ResultCallback onResult, DoneCallback onDone) = 0;
    virtual void cancel() = 0;
};

// A scan's limits: requests in flight, and how long each wait of a request may last.
struct ScanLimits {
    int concurrency;
    std::chrono::seconds timeout;
};
// Unless told otherwise, in the window and on the command line alike.
inline constexpr ScanLimits defaultScanLimits{12, std::chrono::seconds(12)};

// The scan engine. Keeps no state of its own; each scan has its own HTTP client.
class Scanner {
public:
    Scanner(int concurrency, std::chrono::microseconds timeout, ProxySetting proxy = {})
        : _concurrency(concurrency), _timeout(timeout), _proxy(std::move(proxy)) {}

    int concurrency() const { return _concurrency; }
    std::chrono::microseconds timeout() const { return _timeout; }
    const ProxySetting& proxy() const { return _proxy; }

    // A scan with a schedule of its own (see ScanPool).
    std::shared_ptr<ScanStream> scan(const QString& handle, SiteList sites) const;

private:
    int _concurrency;
    std::chrono::microseconds _timeout;
    ProxySetting _proxy;
};

// How many scans after the first unfinished one may use the slots it leaves idle.
inline constexpr int kScansAhead = 2;

class ScanSchedule;

// One schedule for the scans of a batch of handles. Over all its scans at most the scanner's
// `concurrency` probes are in flight, and never two at once on one site or on sites that share
// a host: a batch is as polite to a site as a single scan. Scans take part in the order they are
// listened to, and an earlier scan's sites always go out before a later scan's; a later scan
// only fills the slots that the earlier ones cannot use (their last probes are in flight, or
// the sites they still need are busy). Only the first scan that still has sites to start and
// the `ahead` after it are considered, so listening to a long batch at once costs nothing until
// its turn comes. Each scan keeps its own HTTP client and is cancelled on its own.
class ScanPool {
public:
    explicit ScanPool(const Scanner& scanner, int ahead = kScansAhead);

    std::shared_ptr<ScanStream> scan(const QString& handle, SiteList sites) const;

private:
    std::shared_ptr<ScanSchedule> _schedule;
};

}  // namespace tarnwick
