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

// A site-health file larger than this is not read: the whole catalogue's entries take a small
// part of it.
inline constexpr qint64 kSiteHealthLimit = 4 * 1024 * 1024;

// The kept entries. A missing file is an empty book; so is one that cannot be parsed (said in
// the debug log), and an entry that does not decode is passed over. Anything but a regular file
// (a pipe, a device, a link to one), a file over the limit or one that cannot be read is set
// aside unopened or unread: an empty book, and the reason in `setAside` when it is given. Never
// throws and never waits.
SiteHealthBook readSiteHealth(const QString& path, QString* setAside = nullptr);

// The kept entries with the fresh ones in place of their sites' old ones. An old entry of a
// catalogue site whose rule has changed since its check is dropped; entries of sites this
// catalogue does not know are kept (another catalogue may know them).
SiteHealthBook mergeSiteHealth(SiteHealthBook kept, const std::vector<SiteHealthEntry>& fresh,
                               const SiteCatalog& catalog);

// Written beside the target and renamed over it. A symbolic link in its place is not written
// through: the file it leads to is not one this program made. None when written, else the
// reason.
std::optional<QString> writeSiteHealth(const QString& path, const SiteHealthBook& book);

struct SiteHealthUpdate {
    SiteHealthBook book;             // the merged entries, kept or not
    std::optional<QString> problem;  // why they were not kept; none when they were
    QString setAside;                // why the old file was not read (readSiteHealth)
};

// Reads the file, merges the fresh entries in (mergeSiteHealth) and replaces it, all under one
// lock that every process of the account takes for this file, so that checks ending together
// each keep their entries.
SiteHealthUpdate updateSiteHealth(const QString& path, const std::vector<SiteHealthEntry>& fresh,
                                  const SiteCatalog& catalog);

// One request's outcome as the check record and the file write it: handle, verdict, rule and
// code (absent keys for what is not known), and the detail of a failure when `withDetail`.
nlohmann::ordered_json healthProbeJson(const HealthProbe& probe, bool withDetail);

// "2026-12-15T09:30:00.123456Z" and back; none for anything else.
std::optional<TimePoint> parseUtcTimestamp(const QString& text);

}  // namespace tarnwick
