#pragma once

#include "report.h"
#include "support/qt_print.h"

#include <chrono>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tarnwick::test {

// A catalogue that exercises the report rules: names that need escaping or quoting, a name
// outside ASCII, a site whose category is not declared, one manual platform.
inline const char* reportCatalogJson = R"({
  "upstream": {"name": "Sherlock", "license": "MIT"},
  "categories": [
    {"id": "developer", "name": "Developer", "nameZh": "开发者"},
    {"id": "social", "name": "Social & Chat", "nameZh": "社交"}
  ],
  "sites": [
    {"id": "GitHub", "name": "GitHub", "category": "developer", "core": true,
     "url": "https://github.com/{}", "errorType": "status_code"},
    {"id": "Banana", "name": "Banana", "category": "developer",
     "url": "https://banana.example/{}", "errorType": "status_code"},
    {"id": "apple", "name": "apple", "category": "developer",
     "url": "https://apple.example/u/{}?tab=1&x=2", "errorType": "status_code"},
    {"id": "Habr", "name": "Хабр, \"ru\"", "category": "social",
     "url": "https://habr.example/{}", "errorType": "status_code"},
    {"id": "Tags", "name": "<b>Tags</b> & co", "category": "social", "core": true,
     "url": "https://tags.example/{}", "errorType": "status_code"},
    {"id": "Orphan", "name": "Orphan", "category": "nowhere",
     "url": "https://orphan.example/{}", "errorType": "status_code"}
  ],
  "excluded": [{"name": "Minds", "url": "https://www.minds.com/{}"}]
})";

inline SiteCatalog reportCatalog() {
    return SiteCatalog::decode(std::string(reportCatalogJson));
}

// 2025-03-04 09:05:07 UTC plus the given microseconds.
inline TimePoint at(long long micros) {
    using namespace std::chrono;
    return time_point_cast<microseconds>(sys_days{year{2025} / 3 / 4}) + hours{9} + minutes{5} +
           seconds{7} + microseconds{micros};
}

inline SitePtr siteById(const SiteCatalog& catalog, const QString& id) {
    for (const SiteList* list : {&catalog.sites, &catalog.manualSites()}) {
        for (const SitePtr& site : *list) {
            if (site->id() == id) {
                return site;
            }
        }
    }
    throw std::logic_error("no such site in the fixture: " + id.toStdString());
}

inline ScanResult result(const SiteCatalog& catalog, const QString& handle, const QString& siteId,
                         Verdict verdict, DetectionRule rule, std::optional<int> code = {},
                         long long elapsedMicros = 0, TimePoint checkedAt = at(120000)) {
    ScanResult r;
    r.handle = handle;
    r.site = siteById(catalog, siteId);
    r.verdict = verdict;
    r.rule = rule;
    r.code = code;
    r.elapsed = std::chrono::microseconds{elapsedMicros};
    r.checkedAt = checkedAt;
    return r;
}

// Two handles, interleaved as a scan of a batch would not deliver them but a caller may pass
// them: every verdict of interest for "ravelin", one row for "Bob".
inline std::vector<ScanResult> reportResults(const SiteCatalog& c) {
    using V = Verdict;
    using R = DetectionRule;
    return {
        result(c, "ravelin", "GitHub", V::found, R::claimedStatus, 200, 118456, at(120456)),
        result(c, "Bob", "GitHub", V::notFound, R::missingStatus, 404, 1999, at(120000)),
        result(c, "ravelin", "Banana", V::notFound, R::missingStatus, 404, 1999, at(120000)),
        result(c, "ravelin", "apple", V::blocked, R::browserCheck, 403, 52000, at(999999)),
        result(c, "ravelin", "Habr", V::found, R::claimedStatus, 200, 7000, at(5)),
        result(c, "ravelin", "Tags", V::skipped, R::invalidUsername),
        result(c, "ravelin", "Orphan", V::failed, R::networkProblem, std::nullopt, 12000000),
        manualRow("ravelin", siteById(c, "minds"), at(0)),
    };
}

}  // namespace tarnwick::test
