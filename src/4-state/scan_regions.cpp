#include "scan_regions.h"

#include "settings.h"

#include <QLocale>

namespace tarnwick {

RegionChoice scanRegions(const Settings& settings) {
    return defaultRegions(settings.scanRegions(), QLocale::system());
}

}  // namespace tarnwick
