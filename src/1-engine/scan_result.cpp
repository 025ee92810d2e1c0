#include "scan_result.h"

namespace tarnwick {

namespace {

constexpr std::array<const char*, 7> verdictNames = {"found",   "notFound", "blocked", "unclear",
                                                     "skipped", "failed",   "manual"};

constexpr std::array<const char*, detectionRuleCount> ruleNames = {
    "claimedStatus",   "missingStatus", "missingCode", "missingMessage", "claimedRedirect",
    "missingRedirect", "browserCheck",  "serverError", "networkProblem", "timeout",
    "invalidUsername", "unexpected",    "manualCheck", "unreliableSite"};

}  // namespace

QString verdictName(Verdict verdict) {
    return QString::fromLatin1(verdictNames[std::size_t(verdict)]);
}

QString ruleName(DetectionRule rule) {
    return QString::fromLatin1(ruleNames[std::size_t(rule)]);
}

std::optional<Verdict> verdictFromName(const QString& name) {
    for (std::size_t i = 0; i < verdictNames.size(); ++i) {
        if (name == QLatin1String(verdictNames[i])) {
            return Verdict(i);
        }
    }
    return std::nullopt;
}

std::optional<DetectionRule> ruleFromName(const QString& name) {
    for (std::size_t i = 0; i < ruleNames.size(); ++i) {
        if (name == QLatin1String(ruleNames[i])) {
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
