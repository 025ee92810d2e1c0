#pragma once

#include "scan_job.h"
#include "site_health.h"
#include "state_context.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tarnwick {

class BatchRun;
class ScanProxy;

// The sites' self-check and its kept outcome; it and a scan never run at once.
class SiteCheckState {
public:
    SiteCheckState(StateContext& context, const BatchRun& run, const ScanProxy& proxy);
    ~SiteCheckState();
    SiteCheckState(const SiteCheckState&) = delete;
    SiteCheckState& operator=(const SiteCheckState&) = delete;

    // The kept outcome of earlier checks, by site id.
    const SiteHealthBook& siteHealth() const { return _siteHealth; }
    // The kept entry of the site while its rule is the one that was checked, however old.
    const SiteHealthEntry* siteHealthOf(const Site& site) const;
    bool checkingSites() const { return _siteCheck != nullptr; }
    // Requests answered and all requests of the running check; (0, 0) when none runs.
    int siteCheckDone() const { return _siteCheckDone; }
    int siteCheckTotal() const { return _siteCheckTotal; }
    // Why the last check's outcome could not be kept, or none.
    const std::optional<QString>& siteCheckError() const { return _siteCheckError; }
    // Checks every site that a scan of all sites covers (the global ones and those of the
    // chosen regions) through the scans' proxy; does nothing while a scan, a check or the
    // proxy's check before a run is under way.
    void checkSites();
    // Ends the running check; the sites it finished are kept.
    void stopSiteCheck();

private:
    void _endSiteCheck();

    StateContext& _context;
    const BatchRun& _run;
    const ScanProxy& _proxy;
    SiteHealthBook _siteHealth;
    std::shared_ptr<ScanJob> _siteCheck;
    std::vector<SiteHealthEntry> _siteCheckFresh;
    int _siteCheckDone = 0;
    int _siteCheckTotal = 0;
    std::optional<QString> _siteCheckError;
};

}  // namespace tarnwick
