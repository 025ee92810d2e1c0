/*
 * Reads the settings and system locale afresh on each call.
 */
#include "scan_regions.h"

#include "settings.h"

namespace tarnwick {

RegionChoice scanRegions(const Settings& settings) {
    return defaultRegions(settings.scanRegions(), systemLocaleName());
}

}  // namespace tarnwick
