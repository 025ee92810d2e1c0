#pragma once

#include "site_regions.h"

namespace tarnwick {

class Settings;

// The regions the window's scans cover besides the global sites: the stored choice, else the
// territory of the system's locale.
RegionChoice scanRegions(const Settings& settings);

}  // namespace tarnwick
