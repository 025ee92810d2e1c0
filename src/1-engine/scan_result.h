#pragma once

#include "site.h"

#include <QString>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tarnwick {

// Declaration order is the index of every label and colour table.
enum class Verdict { found, notFound, blocked, unclear, skipped, failed, manual };
inline constexpr std::array<Verdict, 7> allVerdicts = {
    Verdict::found,   Verdict::notFound, Verdict::blocked, Verdict::unclear,
    Verdict::skipped, Verdict::failed,   Verdict::manual};

enum class DetectionRule {
    claimedStatus,
    missingStatus,
    missingCode,
    missingMessage,
    claimedRedirect,
    missingRedirect,
    browserCheck,
    serverError,
    networkProblem,
    timeout,
    invalidUsername,
    unexpected,
    manualCheck,
    // A found or not-found answer turned unclear: the site's rule failed its latest self-check.
    unreliableSite,
    // A site with presence texts answered a page that had neither those nor its not-found text.
    noProfileMark,
    // The site asked for a pause (429, or 503 with Retry-After) and still refused after it.
    rateLimited,
};
inline constexpr int detectionRuleCount = 16;
// Tables indexed by these enumerations are sized by the two counts; a new last enumerator must
// move them.
static_assert(std::size_t(Verdict::manual) + 1 == allVerdicts.size());
static_assert(int(DetectionRule::rateLimited) + 1 == detectionRuleCount);

// Which of the results' filters shows a verdict besides "all". An issue is an answer that
// could not say found or not found although the site was asked: blocked, unclear, failed.
enum class VerdictGroup { found, notFound, issue, none };

// What the program knows of a verdict besides its words and colour: one row per verdict in
// declaration order (scan_result.cpp), so a new verdict is one row there.
struct VerdictTraits {
    Verdict verdict;
    const char* name;    // in files and JSON
    int rank;            // the order of a site's lines: found first, manual last
    VerdictGroup group;  // the filter that shows it
};
const VerdictTraits& traitsOf(Verdict verdict);

// The names written to files and JSON ("notFound", "claimedStatus").
QString verdictName(Verdict verdict);
QString ruleName(DetectionRule rule);
std::optional<Verdict> verdictFromName(const QString& name);
std::optional<DetectionRule> ruleFromName(const QString& name);

using Clock = std::chrono::system_clock;
using TimePoint = std::chrono::time_point<Clock, std::chrono::microseconds>;

// Now, truncated to microseconds.
TimePoint nowMicros();

struct ScanResult {
    QString handle;
    SitePtr site;
    Verdict verdict = Verdict::unclear;
    DetectionRule rule = DetectionRule::unexpected;
    TimePoint checkedAt{};
    std::optional<int> code;
    std::chrono::microseconds elapsed{0};
    std::optional<QString> detail;
    // Who this result is, not what it says: set once by the application state when it keeps
    // the result (one sequence per state, from 1), so that two results with equal fields stay
    // two. 0 for a result that no state has kept.
    std::uint64_t serial = 0;
};

// A manual row: nothing was sent, so no code, no detail and no elapsed time.
ScanResult manualRow(const QString& handle, SitePtr site, TimePoint checkedAt);

}  // namespace tarnwick
