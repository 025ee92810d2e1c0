/*
 * Maps verdicts and detection rules to their written names and back, and builds the row for a site
 * that is not asked. Both directions read the same tables, indexed by enum value, so a written
 * name reads back as its own enumerator.
 */
#include "scan_result.h"

#include "enum_table.h"

namespace tarnwick {

namespace {

using G = VerdictGroup;
// The rank is independent of the position: skipped sits at index 4 but ranks 5, after failed,
// which sits at index 5 and ranks 4.
constexpr std::array<VerdictTraits, allVerdicts.size()> verdictTable = {{
    {Verdict::found, "found", 0, G::found},
    {Verdict::notFound, "notFound", 1, G::notFound},
    {Verdict::blocked, "blocked", 2, G::issue},
    {Verdict::unclear, "unclear", 3, G::issue},
    {Verdict::skipped, "skipped", 5, G::none},
    {Verdict::failed, "failed", 4, G::issue},
    {Verdict::manual, "manual", 6, G::none},
}};
static_assert(rowsFollowEnum(verdictTable, &VerdictTraits::verdict),
              "one row per verdict, in declaration order");

// Must follow DetectionRule's declaration order, since position alone ties a name to its rule:
// browserCheck has value 6 and reads ruleNames[6].
constexpr std::array<const char*, detectionRuleCount> ruleNames = {
    "claimedStatus",   "missingStatus",   "missingCode",     "missingMessage",
    "claimedRedirect", "missingRedirect", "browserCheck",    "serverError",
    "networkProblem",  "timeout",         "invalidUsername", "unexpected",
    "manualCheck",     "unreliableSite",  "noProfileMark",   "rateLimited"};

}  // namespace

const VerdictTraits& traitsOf(Verdict verdict) {
    return verdictTable[std::size_t(verdict)];
}

QString verdictName(Verdict verdict) {
    return QString::fromLatin1(traitsOf(verdict).name);
}

QString ruleName(DetectionRule rule) {
    return QString::fromLatin1(ruleNames[std::size_t(rule)]);
}

// The match is exact and case-sensitive: "notfound" or an empty name gives nullopt.
std::optional<Verdict> verdictFromName(const QString& name) {
    for (const VerdictTraits& row : verdictTable) {
        if (name == QLatin1String(row.name)) {
            return row.verdict;
        }
    }
    return std::nullopt;
}

std::optional<DetectionRule> ruleFromName(const QString& name) {
    for (std::size_t i = 0; i < ruleNames.size(); ++i) {
        if (name == QLatin1String(ruleNames[i])) {
            // The index is the enumerator's value, so "timeout", found at 9, becomes
            // DetectionRule(9).
            return DetectionRule(i);
        }
    }
    return std::nullopt;
}

TimePoint nowMicros() {
    return std::chrono::time_point_cast<std::chrono::microseconds>(Clock::now());
}

ScanResult manualRow(const QString& handle, SitePtr site, TimePoint checkedAt) {
    ScanResult result;
    result.handle = handle;
    result.site = std::move(site);
    result.verdict = Verdict::manual;
    result.rule = DetectionRule::manualCheck;
    result.checkedAt = checkedAt;
    return result;
}

}  // namespace tarnwick
