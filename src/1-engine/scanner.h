#pragma once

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

// The scan engine. Keeps no state of its own; each scan has its own HTTP client.
class Scanner {
public:
    Scanner(int concurrency, std::chrono::microseconds timeout)
        : _concurrency(concurrency), _timeout(timeout) {}

    int concurrency() const { return _concurrency; }
    std::chrono::microseconds timeout() const { return _timeout; }

    std::shared_ptr<ScanStream> scan(const QString& handle, SiteList sites) const;

private:
    int _concurrency;
    std::chrono::microseconds _timeout;
};

}  // namespace tarnwick
