#pragma once

#include "batch_entry.h"
#include "batch_scan.h"
#include "proxy_check.h"
#include "scan_job.h"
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
class SiteCheckState;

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
             const SiteCheckState& siteChecks, const ScanProxy& proxy,
             std::optional<Scanner> scanner, ScanFunction scan, int scansAhead);
    ~BatchRun();
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // Entries stay where they are while the queue runs (nothing is removed then), so a
    // reference to an entry is good until the next removeEntry or clearBatch.
    const std::deque<BatchEntry>& batch() const { return _batch; }
    bool scanCore() const { return _scanCore; }
    bool scanning() const { return _scanning; }
    // The check before a run is on its way.
    bool checkingProxy() const { return _job && _job->checkingProxy(); }

    AddOutcome addHandles(const QString& text);
    // Scans the queued entries one after another (a BatchScan) until none is left or a stop is
    // asked for. Returns at once; `done` is called when the run has ended (at once when nothing
    // runs). What the next entries find before their turn becomes their first results when it
    // comes; a stop or the end of the run drops it.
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
    bool _anyQueued() const;
    ScanJobSetup _jobSetup() const;
    // The proxy worked, or none is used: the run begins unless something else took its turn.
    void _beginRun();
    void _proxyRefused(const ProxyCheckOutcome& outcome, const ProxyRefused& refused);
    // The job goes from the loop: it may end inside one of its own calls.
    void _releaseJob();
    void _entryStarted(const QString& handle, std::vector<ScanResult> early);
    void _entryResult(ScanResult result);
    void _entryFinished(HandleScanned scanned);
    void _endRun(std::exception_ptr failure);
    BatchEntry* _running();
    int _indexOf(const BatchEntry& entry) const;
    // Gives the result its serial and appends it to the entry.
    void _keep(BatchEntry& entry, ScanResult result);

    StateContext& _context;
    Selection& _selection;
    HistoryBook& _history;
    const SiteCheckState& _siteChecks;
    const ScanProxy& _proxy;
    ScanFunction _scan;
    // Over a scanner, each run's streams share one pool.
    std::optional<Scanner> _scanner;
    int _scansAhead = 0;

    std::deque<BatchEntry> _batch;

    bool _scanCore = false;
    // All sites as last worked out, and the regions they were worked out for.
    mutable std::optional<SiteList> _allSites;
    mutable RegionChoice _allSitesRegions;
    bool _scanning = false;
    // The run's scan of the queued handles, in batch order, and the check before it.
    std::shared_ptr<ScanJob> _job;
    // The entry being scanned; the batch does not move it while the queue runs.
    BatchEntry* _current = nullptr;
    RunDone _runDone;

    std::uint64_t _lastSerial = 0;

    std::chrono::milliseconds _proxyTimeout;
};

}  // namespace tarnwick
