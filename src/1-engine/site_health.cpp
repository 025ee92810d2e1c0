#include "site_health.h"

#include "site_keys.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <cstring>

namespace tarnwick {

namespace {

constexpr std::array<const char*, allSiteHealths.size()> healthNames = {
    "healthy", "ruleBroken", "falsePositive", "blocked", "failed", "unchecked"};

QString randomFrom(const char* alphabet, int count) {
    const int size = int(std::strlen(alphabet));
    QString text;
    for (int i = 0; i < count; ++i) {
        text += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(size)]);
    }
    return text;
}

const char* const lower = "abcdefghijklmnopqrstuvwxyz";
const char* const digits = "0123456789";

bool is(const std::optional<HealthProbe>& probe, Verdict verdict) {
    return probe && probe->verdict == verdict;
}

}  // namespace

QString siteHealthName(SiteHealth health) {
    return QString::fromLatin1(healthNames[std::size_t(health)]);
}

std::optional<SiteHealth> siteHealthFromName(const QString& name) {
    for (SiteHealth health : allSiteHealths) {
        if (name == QLatin1String(healthNames[std::size_t(health)])) {
            return health;
        }
    }
    return std::nullopt;
}

HealthProbe HealthProbe::of(const QString& handle, const std::optional<ScanResult>& result) {
    HealthProbe probe;
    probe.handle = handle;
    if (result) {
        probe.verdict = result->verdict;
        probe.rule = result->rule;
        probe.code = result->code;
        probe.detail = result->detail;
    }
    return probe;
}

SiteHealth siteHealthOf(const std::optional<HealthProbe>& claimed,
                        const std::optional<HealthProbe>& absent) {
    if (!claimed) {
        return SiteHealth::unchecked;
    }
    if (is(claimed, Verdict::notFound)) {
        return SiteHealth::ruleBroken;
    }
    if (is(absent, Verdict::found)) {
        return SiteHealth::falsePositive;
    }
    if (is(claimed, Verdict::blocked) || is(absent, Verdict::blocked)) {
        return SiteHealth::blocked;
    }
    // Failed, unclear, skipped (the claimed handle fails the site's own pattern), no result at
    // all, or no made-up handle to try: the check did not show that the rule works.
    if (is(claimed, Verdict::found) && is(absent, Verdict::notFound)) {
        return SiteHealth::healthy;
    }
    return SiteHealth::failed;
}

QString ruleFingerprint(const Site& site) {
    const QByteArray digest = QCryptographicHash::hash(
        ruleLines(site.data()).join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(16));
}

std::optional<QString> absentHandleFor(const Site& site) {
    // From the most common shape to narrower ones: plain lower-case letters, letters with digits,
    // letters around a separator, digits only, then short forms for patterns with a low maximum.
    const QStringList candidates = {
        randomFrom(lower, 14),
        randomFrom(lower, 8) + randomFrom(digits, 6),
        randomFrom(lower, 7) + QLatin1Char('_') + randomFrom(lower, 6),
        randomFrom(lower, 7) + QLatin1Char('-') + randomFrom(lower, 6),
        randomFrom(lower, 7) + QLatin1Char('.') + randomFrom(lower, 6),
        QLatin1Char('1') + randomFrom(digits, 13),
        randomFrom(lower, 10),
        randomFrom(lower, 8),
        randomFrom(lower, 6) + randomFrom(digits, 2),
        randomFrom(lower, 6),
    };
    for (const QString& candidate : candidates) {
        const bool theClaimed =
            site.claimed() && site.claimed()->compare(candidate, Qt::CaseInsensitive) == 0;
        if (!theClaimed && site.accepts(candidate)) {
            return candidate;
        }
        // Capitalised, for patterns that want an upper-case first letter.
        QString capitalised = candidate;
        capitalised[0] = capitalised[0].toUpper();
        if (capitalised != candidate && !theClaimed && site.accepts(capitalised)) {
            return capitalised;
        }
    }
    return std::nullopt;
}

const SiteHealthEntry* effectiveHealth(const SiteHealthBook& book, const Site& site,
                                       TimePoint now) {
    const auto it = book.find(site.id());
    if (it == book.end()) {
        return nullptr;
    }
    const SiteHealthEntry& entry = it->second;
    // A check dated after now was made under a wrong clock; taken as made now it would stay
    // fresh for as long as that clock is ahead, so it counts for nothing.
    if (entry.checkedAt > now || now - entry.checkedAt > siteHealthLifetime) {
        return nullptr;
    }
    if (entry.fingerprint != ruleFingerprint(site)) {
        return nullptr;
    }
    return &entry;
}

bool applySiteHealth(ScanResult& result, const SiteHealthBook& book, TimePoint now) {
    if (book.empty() || !result.site) {
        return false;
    }
    const bool candidate = result.verdict == Verdict::found || result.verdict == Verdict::notFound;
    if (!candidate) {
        return false;
    }
    // Most sites are healthy: their answers stand without the rule's fingerprint being worked
    // out again for every result.
    const auto it = book.find(result.site->id());
    if (it == book.end()) {
        return false;
    }
    const SiteHealth health = it->second.health;
    const bool untrusted =
        (health == SiteHealth::falsePositive && result.verdict == Verdict::found) ||
        (health == SiteHealth::ruleBroken && result.verdict == Verdict::notFound);
    if (!untrusted || !effectiveHealth(book, *result.site, now)) {
        return false;
    }
    result.verdict = Verdict::unclear;
    result.rule = DetectionRule::unreliableSite;
    return true;
}

}  // namespace tarnwick
