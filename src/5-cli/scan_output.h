#pragma once

#include "cli_support.h"
#include "proxy.h"
#include "report.h"
#include "report_format.h"
#include "scan_result.h"
#include "scanner.h"
#include "site.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <vector>

namespace tarnwick {

struct HandleScanned;

// What the options ask of a scan, checked before any request.
struct ScanPlan {
    QStringList handles;
    SiteList selection;
    ScanLimits limits = defaultScanLimits;
    std::optional<QString> outPath;
    std::optional<ExportFormat> format;
    ProxySetting proxy;
    bool addManual = false;
    bool all = false;
};

// One scan's output, handle by handle (rows as text or result records, then the handle's
// summary), and the report and totals at the end.
class ScanOutput {
public:
    ScanOutput(const SiteCatalog& catalog, const ScanPlan& plan, Reporter& reporter)
        : _catalog(catalog), _plan(plan), _reporter(reporter) {}

    // The events of the scan's batch.
    void started(const QString& handle, std::vector<ScanResult> early);
    void arrived(ScanResult result);
    void finished(const HandleScanned& scanned);
    // The report, when one is asked for, and the run's totals.
    void close(std::chrono::steady_clock::time_point runStart);

    const HandleSummary& totals() const { return _totals; }

private:
    bool several() const { return _plan.handles.size() > 1; }
    void printSummary(const HandleScanned& scanned, const HandleSummary& summary);

    const SiteCatalog& _catalog;
    const ScanPlan& _plan;
    Reporter& _reporter;
    std::vector<ScanResult> _results;  // the current handle's
    std::vector<ScanResult> _everything;
    HandleSummary _totals;
};

}  // namespace tarnwick
