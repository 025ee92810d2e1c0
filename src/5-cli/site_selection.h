#pragma once

#include "cli_support.h"
#include "site.h"

namespace tarnwick {

// The sites that --core, --site and --category choose together (their union), in catalogue
// order; the whole catalogue when none is given. Site ids and category ids ignore case. Throws
// a usage CliError for an unknown id or an empty selection.
SiteList selectSites(const SiteCatalog& catalog, const Args& args);

}  // namespace tarnwick
