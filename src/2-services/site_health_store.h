#pragma once

// The kept outcome of the sites' self-checks: "site-health.json" in the support folder, one
// entry per site id, each with its own time, replaced site by site as checks are made.

#include "site.h"
#include "site_health.h"

#include <QString>

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tarnwick {

QString siteHealthPath(const QString& supportDirectory);

// The kept entries. A missing file is an empty book; so is one that cannot be read or parsed
// (said in the debug log), and an entry that does not decode is passed over. Never throws.
SiteHealthBook readSiteHealth(const QString& path);

// The kept entries with the fresh ones in place of their sites' old ones. An old entry of a
// catalogue site whose rule has changed since its check is dropped; entries of sites this
// catalogue does not know are kept (another catalogue may know them).
SiteHealthBook mergeSiteHealth(SiteHealthBook kept, const std::vector<SiteHealthEntry>& fresh,
                               const SiteCatalog& catalog);

// Written beside the target and renamed over it. None when written, else the reason.
std::optional<QString> writeSiteHealth(const QString& path, const SiteHealthBook& book);

// One request's outcome as the check record and the file write it: handle, verdict, rule and
// code (absent keys for what is not known), and the detail of a failure when `withDetail`.
nlohmann::ordered_json healthProbeJson(const HealthProbe& probe, bool withDetail);

// "2026-12-15T09:30:00.123456Z" and back; none for anything else.
std::optional<TimePoint> parseUtcTimestamp(const QString& text);

}  // namespace tarnwick
