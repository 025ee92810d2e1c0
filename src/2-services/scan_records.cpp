/*
 * Builds the JSON objects that the scan, listing and self-check commands write, and turns result
 * and summary objects back into values. The writers fill an ordered_json key by key, so the order
 * of the assignments is the order of the keys in the output. On the way back, readRecordHead gives
 * the type and handle by which a record can be told apart, and readResultRecord, foreignSite and
 * summaryRows take further keys from the same object. No state is kept between calls, so a key
 * renamed in a writer must be renamed in its reader too.
 */
#include "scan_records.h"

#include "site_health_store.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace tarnwick {

namespace {

using ordered_json = nlohmann::ordered_json;

std::string utf8(const QString& text) {
    return text.toStdString();
}

// Throws when the value is not a JSON string, so the readers test optional keys with contains()
// before they come here.
QString text(const nlohmann::json& value) {
    return QString::fromStdString(value.get<std::string>());
}

// Whole milliseconds, with the rest cut off: 1999 microseconds become 1, and 999 become 0.
long long millis(std::chrono::microseconds duration) {
    return duration.count() / 1000;
}

// The verdict counts of a summary or of the whole run, in the order both records list them.
void putCounts(ordered_json& record, const HandleSummary& counts) {
    // Every verdict gets its key, also when its count is zero, so the set of keys does not depend
    // on the outcome of the scan.
    for (const Verdict verdict : allVerdicts) {
        record[traitsOf(verdict).name] = counts.count(verdict);
    }
}

// "2025-03-04T09:05:07.120Z" or with six fraction digits, as the reports write times.
std::optional<TimePoint> parseTimestamp(const std::string& text) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    char fraction[8] = {};
    int length = 0;
    // %n is not counted among the seven conversions. It is reached only once the closing Z has
    // matched; without the Z, length stays 0 and the size comparison refuses the text, as it does
    // when anything follows the Z. The scan set takes at most seven digits, which with the
    // terminator fill the eight bytes of fraction.
    if (std::sscanf(text.c_str(), "%4d-%2u-%2uT%2d:%2d:%2d.%7[0-9]Z%n", &year, &month, &day, &hour,
                    &minute, &second, fraction, &length) != 7 ||
        std::size_t(length) != text.size()) {
        return std::nullopt;
    }
    const std::string digits(fraction);
    // Seven digits can be scanned but are refused here, so a longer fraction is not silently cut
    // to six.
    if (digits.size() != 3 && digits.size() != 6) {
        return std::nullopt;
    }
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year} / month / day};
    // A second of 60 is let through for leap seconds; the sum below carries it into the next
    // minute.
    if (!date.ok() || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    // The digits count milliseconds or microseconds by their number: "120" gives 120 and is scaled
    // to 120000 microseconds, while "120456" is already 120456.
    long long micros = std::stoll(digits);
    if (digits.size() == 3) {
        micros *= 1000;
    }
    return time_point_cast<microseconds>(sys_days{date}) + hours{hour} + minutes{minute} +
           seconds{second} + microseconds{micros};
}

}  // namespace

// The result must have its site attached, since the pointer is followed without a test. A result
// fresh from readResultRecord has none yet.
ordered_json resultRecord(const ScanResult& result) {
    ordered_json record;
    record["type"] = record_type::result;
    record["handle"] = utf8(result.handle);
    record["site"] = utf8(result.site->id());
    record["name"] = utf8(result.site->name());
    record["category"] = utf8(result.site->category());
    record["verdict"] = utf8(verdictName(result.verdict));
    record["rule"] = utf8(ruleName(result.rule));
    // A skipped site gets no "url" key at all, which is why foreignSite has to cope without one.
    if (result.verdict != Verdict::skipped) {
        record["url"] = utf8(Report::profileText(result));
    }
    if (result.code) {
        record["code"] = *result.code;
    }
    record["elapsedMs"] = millis(result.elapsed);
    if (result.detail) {
        record["detail"] = utf8(*result.detail);
    }
    // What `report` needs to write the CSV report of these lines as the scan would have.
    record["checkedAt"] = utf8(Report::timestamp(result.checkedAt));
    return record;
}

ordered_json summaryRecord(const QString& handle, const HandleSummary& summary, int scanned,
                           std::chrono::microseconds elapsed) {
    ordered_json record;
    record["type"] = record_type::summary;
    record["handle"] = utf8(handle);
    // summaryRows reads this key back as the number of rows.
    record["sites"] = summary.total;
    record["scanned"] = scanned;
    record["checked"] = summary.checkable();
    putCounts(record, summary);
    record["elapsedMs"] = millis(elapsed);
    return record;
}

ordered_json doneRecord(qsizetype handles, const HandleSummary& totals,
                        std::chrono::microseconds elapsed, const std::optional<QString>& file) {
    ordered_json record;
    record["type"] = record_type::done;
    record["handles"] = handles;
    record["sites"] = totals.total;
    putCounts(record, totals);
    record["elapsedMs"] = millis(elapsed);
    // Without a report file the key is left out, not written as null.
    if (file) {
        record["file"] = utf8(*file);
    }
    return record;
}

ordered_json skippedWarningRecord(const QString& message, const QString& file,
                                  const std::vector<SkippedLine>& named, std::size_t more) {
    ordered_json record;
    record["type"] = record_type::warning;
    record["code"] = "skipped";
    record["message"] = utf8(message);
    record["file"] = utf8(file);
    ordered_json entries = ordered_json::array();
    for (const SkippedLine& skipped : named) {
        // Each inner pair starts with a string, so the JSON library takes the braces as an object
        // with the keys "line" and "entry", not as nested arrays.
        entries.push_back({{"line", skipped.line}, {"entry", utf8(skipped.entry)}});
    }
    record["skipped"] = entries;
    record["more"] = more;
    return record;
}

ordered_json sitesRecord(const std::vector<CategoryCount>& categories, ordered_json sites) {
    ordered_json record;
    record["type"] = record_type::sites;
    // The count has to be taken before the sites are moved into the record further down.
    record["count"] = sites.size();
    auto items = ordered_json::array();
    for (const CategoryCount& category : categories) {
        ordered_json item;
        item["id"] = utf8(category.id);
        item["name"] = utf8(category.name);
        item["count"] = category.count;
        items.push_back(std::move(item));
    }
    record["categories"] = std::move(items);
    record["sites"] = std::move(sites);
    return record;
}

ordered_json checkRecord(const Site& site, const SiteHealthEntry& entry) {
    ordered_json record;
    record["type"] = record_type::check;
    record["site"] = utf8(site.id());
    record["name"] = utf8(site.name());
    record["health"] = utf8(siteHealthName(entry.health));
    // A probe that was not made is written as null, so both keys are there in every check record.
    // The false leaves the probe's detail text out of this output.
    record["claimed"] =
        entry.claimed ? healthProbeJson(*entry.claimed, false) : ordered_json(nullptr);
    record["absent"] = entry.absent ? healthProbeJson(*entry.absent, false) : ordered_json(nullptr);
    record["checkedAt"] = utf8(Report::timestamp(entry.checkedAt));
    return record;
}

ordered_json checkSummaryRecord(const std::array<int, allSiteHealths.size()>& counts,
                                long long elapsedMs) {
    ordered_json record;
    record["type"] = record_type::checkSummary;
    for (SiteHealth health : allSiteHealths) {
        // The health's numeric value is the index, so the enumerators must run from 0 without
        // gaps, up to the size of allSiteHealths less one.
        record[utf8(siteHealthName(health))] = counts[std::size_t(health)];
    }
    record["elapsedMs"] = elapsedMs;
    return record;
}

std::optional<RecordHead> readRecordHead(const nlohmann::json& record) {
    // Records about the whole run, such as "done" or "sites", have no handle and so give none.
    if (!record.is_object() || !record.contains("type") || !record.contains("handle")) {
        return std::nullopt;
    }
    return RecordHead{record.at("type").get<std::string>(), text(record.at("handle"))};
}

// The keys "site", "verdict" and "rule" are required, and at() throws when one is missing. A name
// that is there but unknown gives none instead, so a caller has two kinds of failure to handle.
std::optional<ResultRecord> readResultRecord(const nlohmann::json& record) {
    const QString site = text(record.at("site"));
    const std::optional<Verdict> verdict = verdictFromName(text(record.at("verdict")));
    const std::optional<DetectionRule> rule = ruleFromName(text(record.at("rule")));
    if (!verdict || !rule) {
        return std::nullopt;
    }
    // Only the site's id is known here; the caller looks up the site and sets it in the result.
    ResultRecord read{site, {}};
    ScanResult& result = read.result;
    result.verdict = *verdict;
    result.rule = *rule;
    if (record.contains("code")) {
        result.code = record.at("code").get<int>();
    }
    // The microseconds dropped in writing do not come back: 1999 microseconds were written as 1
    // and are read as 1000.
    result.elapsed = std::chrono::milliseconds(record.value("elapsedMs", 0LL));
    if (record.contains("detail")) {
        result.detail = text(record.at("detail"));
    }
    const std::optional<TimePoint> checkedAt =
        record.contains("checkedAt") ? parseTimestamp(record.at("checkedAt").get<std::string>())
                                     : std::nullopt;
    // A missing or malformed time does not cost the row; it gets the default time point, the
    // clock's epoch.
    result.checkedAt = checkedAt.value_or(TimePoint{});
    return read;
}

Site::Init foreignSite(const QString& id, const nlohmann::json& record) {
    Site::Init init;
    init.id = id;
    // A record without a name shows the id in its place.
    init.name = record.contains("name") ? text(record.at("name")) : id;
    init.category = record.contains("category") ? text(record.at("category")) : QString();
    init.url = record.contains("url") ? text(record.at("url")) : QString();
    // A record carries no error type, so a fixed one fills the field.
    init.errorType = ErrorType::statusCode;
    return init;
}

long long summaryRows(const nlohmann::json& record) {
    // A summary without the key counts as no rows.
    return record.value("sites", 0LL);
}

}  // namespace tarnwick
