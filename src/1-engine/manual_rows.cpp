/*
 * Completes a handle's results with rows for the manual sites not yet represented among them,
 * matching by site id.
 */
#include "manual_rows.h"

#include <QSet>

namespace tarnwick {

void appendManualRows(std::vector<ScanResult>& results, const SiteCatalog& catalog,
                      const QString& handle, TimePoint checkedAt) {
    QSet<QString> noted;
    for (const ScanResult& result : results) {
        if (result.verdict == Verdict::manual) {
            noted.insert(result.site->id());
        }
    }
    for (const SitePtr& site : catalog.manualSites()) {
        if (noted.contains(site->id())) {
            continue;
        }
        // Noted here too, so an id that the catalogue lists twice gets one row.
        noted.insert(site->id());
        results.push_back(manualRow(handle, site, checkedAt));
    }
}

}  // namespace tarnwick
