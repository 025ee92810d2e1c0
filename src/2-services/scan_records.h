#pragma once

// The JSON records the command line writes (`scan --json`, `sites --json`, `sites --check
// --json`) and `report` reads back: their shapes are here once, for the writer and the reader.

#include "report.h"
#include "scan_result.h"
#include "site.h"
#include "site_health.h"

#include <QString>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tarnwick {

// The "type" of each record.
namespace record_type {
inline constexpr const char* result = "result";
inline constexpr const char* summary = "summary";
inline constexpr const char* done = "done";
inline constexpr const char* warning = "warning";
inline constexpr const char* sites = "sites";
inline constexpr const char* check = "check";
inline constexpr const char* checkSummary = "checkSummary";
}  // namespace record_type

// One row of a scan.
nlohmann::ordered_json resultRecord(const ScanResult& result);
// One handle's counts, after its rows; `scanned` is the number of sites asked.
nlohmann::ordered_json summaryRecord(const QString& handle, const HandleSummary& summary,
                                     int scanned, std::chrono::microseconds elapsed);
// The whole run's counts, last; `file` is the report written, if any.
nlohmann::ordered_json doneRecord(qsizetype handles, const HandleSummary& totals,
                                  std::chrono::microseconds elapsed,
                                  const std::optional<QString>& file);

// Lines of a handle file that were passed over: their line numbers and excerpts, the first few
// of them, and how many more there were.
struct SkippedLine {
    long long line = 0;
    QString entry;
};
nlohmann::ordered_json skippedWarningRecord(const QString& message, const QString& file,
                                            const std::vector<SkippedLine>& named,
                                            std::size_t more);

// The catalogue's listing: the categories with their counts, then the listed sites' records.
struct CategoryCount {
    QString id;
    QString name;
    long long count = 0;
};
nlohmann::ordered_json sitesRecord(const std::vector<CategoryCount>& categories,
                                   nlohmann::ordered_json sites);

// One site's self-check, and the counts of all of them by health.
nlohmann::ordered_json checkRecord(const Site& site, const SiteHealthEntry& entry);
nlohmann::ordered_json checkSummaryRecord(const std::array<int, allSiteHealths.size()>& counts,
                                          long long elapsedMs);

// Reading back. A record's type and handle; none when it lacks either. The readers throw a
// nlohmann::json::exception for a key of the wrong type.
struct RecordHead {
    std::string type;
    QString handle;
};
std::optional<RecordHead> readRecordHead(const nlohmann::json& record);

// A result record's row, its site not yet attached; none when its verdict or rule is not one
// this program knows.
struct ResultRecord {
    QString site;
    ScanResult result;
};
std::optional<ResultRecord> readResultRecord(const nlohmann::json& record);
// What a result record tells of a site the catalogue does not hold: its address is the
// profile's own, already filled in.
Site::Init foreignSite(const QString& id, const nlohmann::json& record);
// The rows a summary record counts.
long long summaryRows(const nlohmann::json& record);

}  // namespace tarnwick
