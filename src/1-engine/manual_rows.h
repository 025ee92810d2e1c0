#pragma once

#include "scan_result.h"
#include "site.h"

#include <vector>

namespace tarnwick {

// Gives a handle's results their manual rows: one per manual platform of the catalogue that
// has none yet among them, stamped `checkedAt`, appended in the catalogue's order.
void appendManualRows(std::vector<ScanResult>& results, const SiteCatalog& catalog,
                      const QString& handle, TimePoint checkedAt);

}  // namespace tarnwick
