#pragma once

#include "cli_support.h"
#include "site.h"
#include "site_regions.h"

namespace tarnwick {

// The regions --region names ("cn,ru", "all", "none"), else the window's stored choice, else the
// locale's. Throws a usage CliError for a value that is none of these or names a region the
// catalogue does not have.
RegionChoice chosenRegions(const SiteCatalog& catalog, const Args& args);

// The sites that --core, --site and --category choose together (their union), in catalogue
// order; every site of the chosen regions (global sites included) when none is given. A
// category gives its sites of the chosen regions; --site and --core are taken as named. Site
// ids and category ids ignore case. Throws a usage CliError for an unknown id or an empty
// selection.
SiteList selectSites(const SiteCatalog& catalog, const Args& args);
// Whether the arguments name sites, categories or the core set rather than the whole scope.
bool narrowsSelection(const Args& args);

}  // namespace tarnwick
