#pragma once

// A batch of handles scanned one after another over one pool of slots, the next few handles
// using the slots the current one leaves idle. The command line and the window both scan
// through it; they only say what to do with what it delivers.

#include "scan_result.h"
#include "scanner.h"
#include "site.h"
#include "site_health.h"

#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarnwick {

// Opens the scan of one handle. May answer none or throw: that handle then ends with nothing.
using OpenScan = std::function<std::shared_ptr<ScanStream>(const QString& handle)>;

// The scans of every handle of a batch, on `sites`, over one pool of the scanner's slots.
OpenScan pooledScans(const Scanner& scanner, SiteList sites, int ahead = kScansAhead);

// How one handle's scan ended.
struct HandleScanned {
    QString handle;
    // Cut short by stop(): results not delivered by then are lost.
    bool stopped = false;
    // Its manual rows, when the batch adds them: to come after every result delivered.
    std::vector<ScanResult> manualRows;
    // From its first request to its last answer (or to its end when nothing came).
    std::chrono::microseconds elapsed{0};
};

struct BatchScanOptions {
    OpenScan open;
    // How many handles after the current one are listened to ahead of their turn.
    int ahead = kScansAhead;
    // Each finished handle gets a row for every manual platform of this catalogue.
    const SiteCatalog* manualRowsFrom = nullptr;
    // A site whose rule failed its latest self-check answers "unclear" where it was caught out.
    std::function<const SiteHealthBook&()> health;
    std::function<TimePoint()> clock = nowMicros;
};

// What the batch tells its owner, always in this order for each handle: started, results,
// finished; then, once, ended. Results of a handle listened to ahead of its turn are held back
// and come with `started`, in the order they arrived.
struct BatchScanEvents {
    std::function<void(const QString& handle, std::vector<ScanResult> early)> started;
    std::function<void(ScanResult result)> result;
    // From the event loop, after the handle's stream has ended or was stopped.
    std::function<void(HandleScanned scanned)> finished;
    // No handle is left, or a stop ended the batch.
    std::function<void()> ended;
};

class BatchScan : public std::enable_shared_from_this<BatchScan> {
public:
    static std::shared_ptr<BatchScan> create(BatchScanOptions options, BatchScanEvents events);
    ~BatchScan();
    BatchScan(const BatchScan&) = delete;
    BatchScan& operator=(const BatchScan&) = delete;

    // Queues a handle behind the others; during a run it may use idle slots at once.
    void add(const QString& handle);
    // Takes the first handle's turn. Events follow until `ended`.
    void start();
    // No request goes out after this. The current handle ends as stopped (answers true when its
    // stream was still open) and `ended` follows; handles not started are left alone.
    bool stop();
    // Ends everything at once: no event comes any more.
    void cancel();

private:
    struct Listened {
        QString handle;
        std::shared_ptr<ScanStream> stream;
        std::vector<ScanResult> held;
        std::vector<ScanResult> manualSeen;
        bool closed = false;
        std::chrono::steady_clock::time_point listened{};
        std::optional<std::chrono::steady_clock::time_point> firstRequest;
        std::chrono::steady_clock::time_point lastAnswer{};
    };

    BatchScan(BatchScanOptions options, BatchScanEvents events);
    void _next();
    void _end();
    void _listen(const std::shared_ptr<Listened>& scan);
    void _listenAhead();
    void _arrived(const std::shared_ptr<Listened>& scan, ScanResult result);
    void _closed(const std::shared_ptr<Listened>& scan);
    void _finishLater();
    void _finish();
    ScanResult _judged(ScanResult result) const;
    void _release(std::vector<std::shared_ptr<Listened>> scans);

    BatchScanOptions _options;
    BatchScanEvents _events;
    std::deque<QString> _waiting;
    std::vector<std::shared_ptr<Listened>> _ahead;
    std::shared_ptr<Listened> _current;
    // The current handle's stream is open (neither ended nor stopped).
    bool _pending = false;
    bool _currentStopped = false;
    bool _finishing = false;
    bool _stopRequested = false;
    bool _running = false;
    bool _cancelled = false;
};

}  // namespace tarnwick
