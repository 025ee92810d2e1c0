#pragma once

// What a site's self-check found: its claimed handle (a profile known to exist) must be found,
// and a made-up handle must not be. A rule that fails either way makes later answers of that
// kind untrustworthy, and scans say so.

#include "scan_result.h"
#include "site.h"

#include <QString>

#include <array>
#include <chrono>
#include <map>
#include <optional>

namespace tarnwick {

// Declaration order is the index of every label table and the order of the counts.
enum class SiteHealth { healthy, ruleBroken, falsePositive, blocked, failed, unchecked };
inline constexpr std::array<SiteHealth, 6> allSiteHealths = {
    SiteHealth::healthy, SiteHealth::ruleBroken, SiteHealth::falsePositive,
    SiteHealth::blocked, SiteHealth::failed,     SiteHealth::unchecked};
static_assert(std::size_t(SiteHealth::unchecked) + 1 == allSiteHealths.size());

// The names written to files and JSON ("ruleBroken").
QString siteHealthName(SiteHealth health);
std::optional<SiteHealth> siteHealthFromName(const QString& name);

// What one request of a check saw.
struct HealthProbe {
    QString handle;
    // None when the engine gave no result (the site's template does not fill with the handle).
    std::optional<Verdict> verdict;
    std::optional<DetectionRule> rule;
    std::optional<int> code;
    std::optional<QString> detail;

    static HealthProbe of(const QString& handle, const std::optional<ScanResult>& result);
    bool operator==(const HealthProbe&) const = default;
};

// The outcome of one site's check, as kept between runs.
struct SiteHealthEntry {
    QString siteId;
    SiteHealth health = SiteHealth::unchecked;
    // Both none for an unchecked site; `absent` is none when no made-up handle fits the site.
    std::optional<HealthProbe> claimed;
    std::optional<HealthProbe> absent;
    TimePoint checkedAt{};
    // ruleFingerprint of the site when it was checked: a changed rule makes the entry void.
    QString fingerprint;

    bool operator==(const SiteHealthEntry&) const = default;
};

// The kept entries by site id.
using SiteHealthBook = std::map<QString, SiteHealthEntry>;

// A check no older than this still changes the verdicts of later scans.
inline constexpr std::chrono::hours siteHealthLifetime{24 * 30};

// The health the two answers make. A definite contradiction decides first (a known profile not
// found, then a made-up one found); then a refusal; then anything short of a clear answer.
SiteHealth siteHealthOf(const std::optional<HealthProbe>& claimed,
                        const std::optional<HealthProbe>& absent);

// A short digest of everything in the site that decides a check's outcome: its rule keys.
QString ruleFingerprint(const Site& site);

// A random handle the site accepts that is long and odd enough not to exist; none when no
// shape tried fits the site's pattern. Never the claimed handle.
std::optional<QString> absentHandleFor(const Site& site);

// The entry of the site when it still applies to `site` (same rule), is not older than the
// lifetime at `now` and not dated after `now`; otherwise none.
const SiteHealthEntry* effectiveHealth(const SiteHealthBook& book, const Site& site, TimePoint now);

// A found answer of a site whose check saw a false positive, or a not-found answer of a site
// whose check missed a known profile, becomes unclear with the rule unreliableSite; everything
// else is left alone. Returns whether the result changed.
bool applySiteHealth(ScanResult& result, const SiteHealthBook& book, TimePoint now);

}  // namespace tarnwick
