#pragma once

#include "batch_entry.h"
#include "proxy_check.h"
#include "scan_regions.h"
#include "scanner.h"
#include "site.h"
#include "state_context.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarnwick {

class HistoryBook;
class ScanProxy;
class Selection;
class SiteChecks;

// The batch and the queue that scans it, one entry after another.
class BatchRun {
public:
    // Starts the scan of one handle; the queue listens to the stream it answers.
    using ScanFunction = std::function<std::shared_ptr<ScanStream>(const QString&, SiteList)>;
    // Called once when a run has ended; carries the failure that ended it, if any.
    using RunDone = std::function<void(std::exception_ptr)>;
    // Called instead of a run when the one connection through the proxy before it failed.
    using ProxyRefused = std::function<void(const ProxyCheckOutcome&)>;

    // Over a scanner (with a proxy check before each run), or over another source of streams
    // when `scanner` is none. With `scansAhead` above 0 the queue listens to that many queued
    // entries' streams ahead of their turn. The other parts must outlive the run; they need
    // not be constructed yet.
    BatchRun(StateContext& context, Selection& selection, HistoryBook& history,
             const SiteChecks& siteChecks, const ScanProxy& proxy, std::optional<Scanner> scanner,
             ScanFunction scan, int scansAhead);
    ~BatchRun();
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // Entries stay where they are while the queue runs (nothing is removed then), so a
    // reference to an entry is good until the next removeEntry or clearBatch.
    const std::deque<BatchEntry>& batch() const { return _batch; }
    bool scanCore() const { return _scanCore; }
    bool scanning() const { return _scanning; }
    // The check before a run is on its way.
    bool checkingProxy() const { return _checkingProxy; }

    AddOutcome addHandles(const QString& text);
    // Scans the queued entries one after another until none is left or a stop is asked for.
    // Returns at once; `done` is called when the run has ended (at once when nothing runs).
    // One entry runs at a time, but the next queued entries' requests already use the slots the
    // running one leaves idle: what they find is kept aside, unseen, and becomes the entry's
    // first results when its turn comes. A stop or the end of the run drops it.
    //
    // When the scans go through a proxy, the run starts only after one connection through it
    // worked; otherwise `refused` hears why and `done` is called without a run.
    void scanQueue(RunDone done = {}, ProxyRefused refused = {});
    void stop();
    void removeEntry(const QString& handle);
    void clearBatch();
    void setScanCore(bool value);

    const BatchEntry* runningEntry() const;
    // What "all sites" covers: the global sites and those of the chosen regions.
    const SiteList& allSites() const;
    const SiteList& scanSites() const;
    int scannedSites() const;
    double scanProgress() const;

    // How long the check before a run may wait for the proxy.
    void setProxyCheckTimeout(std::chrono::milliseconds timeout) { _proxyTimeout = timeout; }
    void addManualRows(BatchEntry& entry);

private:
    // A queued entry's stream, listened to ahead of its turn, and what it has delivered so far.
    struct EarlyScan {
        QString handle;
        std::uint64_t id = 0;
        std::shared_ptr<ScanStream> stream;
        std::vector<ScanResult> results;
        bool closed = false;
    };

    std::shared_ptr<ScanStream> _openScan(const QString& handle);
    void _listen(const std::shared_ptr<ScanStream>& stream, std::uint64_t id);
    void _streamResult(std::uint64_t id, ScanResult result);
    void _streamClosed(std::uint64_t id);
    void _openEarlyScans();
    void _dropEarlyScans();
    void _runNext();
    void _entryStreamClosed(std::uint64_t generation);
    void _finishEntry();
    void _endRun(std::exception_ptr failure);
    BatchEntry* _running();
    void _startRun(RunDone done);
    int _indexOf(const BatchEntry& entry) const;
    // Gives the result its serial, distrusts it as its site's last self-check says, and appends
    // it to the entry.
    void _keep(BatchEntry& entry, ScanResult result);

    StateContext& _context;
    Selection& _selection;
    HistoryBook& _history;
    const SiteChecks& _siteChecks;
    const ScanProxy& _proxy;
    ScanFunction _scan;
    // Over a scanner, each run's streams share one schedule.
    std::optional<Scanner> _scanner;
    std::optional<ScanPool> _pool;
    int _scansAhead = 0;

    std::deque<BatchEntry> _batch;

    bool _scanCore = false;
    // All sites as last worked out, and the regions they were worked out for.
    mutable std::optional<SiteList> _allSites;
    mutable RegionChoice _allSitesRegions;
    bool _scanning = false;
    bool _stopRequested = false;
    std::shared_ptr<ScanStream> _subscription;
    // The entry being scanned; the batch does not move it while the queue runs.
    BatchEntry* _current = nullptr;
    // Set while the running entry's stream is open; cleared by its end or by stop, once.
    bool _entryPending = false;
    // The running entry's stream was cut short by stop, not ended by itself.
    bool _entryStopped = false;
    // The id of the running entry's stream (0: none); tells a late continuation of an earlier
    // entry, or a stream listened to ahead, from the current one.
    std::uint64_t _generation = 0;
    std::uint64_t _lastStreamId = 0;
    // In batch order, at most `_scansAhead` of them.
    std::vector<EarlyScan> _early;
    RunDone _runDone;

    std::uint64_t _lastSerial = 0;

    bool _checkingProxy = false;
    std::chrono::milliseconds _proxyTimeout;
};

}  // namespace tarnwick
