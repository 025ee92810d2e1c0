#include "scan_lines.h"

#include "handles.h"

#include <QHash>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace tarnwick {

namespace {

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
    if (std::sscanf(text.c_str(), "%4d-%2u-%2uT%2d:%2d:%2d.%7[0-9]Z%n", &year, &month, &day, &hour,
                    &minute, &second, fraction, &length) != 7 ||
        std::size_t(length) != text.size()) {
        return std::nullopt;
    }
    const std::string digits(fraction);
    if (digits.size() != 3 && digits.size() != 6) {
        return std::nullopt;
    }
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year} / month / day};
    if (!date.ok() || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    long long micros = std::stoll(digits);
    if (digits.size() == 3) {
        micros *= 1000;
    }
    return time_point_cast<microseconds>(sys_days{date}) + hours{hour} + minutes{minute} +
           seconds{second} + microseconds{micros};
}

QString text(const nlohmann::json& value) {
    return QString::fromStdString(value.get<std::string>());
}

// Whether brackets and braces outside strings nest deeper than `limit`, which the JSON reader
// would follow one level at a time.
bool nestedDeeper(std::string_view line, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : line) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

bool blank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

ScanLines::ScanLines(const SiteCatalog& catalog) {
    for (const SiteList* list : {&catalog.sites, &catalog.manualSites()}) {
        for (const SitePtr& site : *list) {
            if (!_sites.contains(site->id())) {
                _sites.insert(site->id(), site);
            }
        }
    }
}

ScanLines::Handle& ScanLines::handle(const QString& name) {
    const QString key = name.toLower();
    auto it = _index.find(key);
    if (it == _index.end()) {
        it = _index.insert(key, _handles.size());
        _handles.push_back({name, {}, {}, std::nullopt, {}, 0});
    }
    return _handles[*it];
}

void ScanLines::closeOpen(Handle& h, int missing) {
    if (h.open.empty()) {
        return;
    }
    if (missing == 0) {
        h.complete = std::move(h.open);
    } else {
        h.last = std::move(h.open);
        h.lastMissing = std::max(missing, 0);
    }
    h.open.clear();
    h.openSites.clear();
}

SitePtr ScanLines::siteOf(const std::string& id, const nlohmann::json& record) {
    const QString key = QString::fromStdString(id);
    if (const auto known = _sites.constFind(key); known != _sites.constEnd()) {
        return *known;
    }
    // A site of another catalogue: the line carries all a report shows of it. Its address is
    // the profile's own, already filled in.
    ++unknownSites;
    Site::Init init;
    init.id = key;
    init.name = record.contains("name") ? text(record.at("name")) : key;
    init.category = record.contains("category") ? text(record.at("category")) : QString();
    init.url = record.contains("url") ? text(record.at("url")) : QString();
    init.errorType = ErrorType::statusCode;
    return std::make_shared<const Site>(std::move(init));
}

bool ScanLines::take(std::string_view line) {
    const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
    if (record.is_discarded()) {
        return false;
    }
    try {
        if (!record.is_object() || !record.contains("type") || !record.contains("handle")) {
            ++skippedLines;
            return true;
        }
        const std::string type = record.at("type").get<std::string>();
        const QString name = text(record.at("handle"));
        if (type != "result") {
            ++skippedLines;
        }
        if (type != "result" && type != "summary") {
            return true;
        }
        if (!isHandle(name)) {
            if (!_invalid.contains(name)) {
                _invalid.insert(name);
                invalidHandles << name;
            }
            return true;
        }
        if (type == "summary") {
            Handle& h = handle(name);
            if (h.open.empty()) {
                ++straySummaries;
                return true;
            }
            const long long counted = record.value("sites", 0LL);
            const long long missing = counted - static_cast<long long>(h.open.size());
            closeOpen(h, int(std::clamp<long long>(missing, 0, 1 << 30)));
            return true;
        }
        const std::string id = record.at("site").get<std::string>();
        const std::optional<Verdict> verdict = verdictFromName(text(record.at("verdict")));
        const std::optional<DetectionRule> rule = ruleFromName(text(record.at("rule")));
        if (!verdict || !rule) {
            ++skippedLines;
            return true;
        }
        ScanResult result;
        result.verdict = *verdict;
        result.rule = *rule;
        if (record.contains("code")) {
            result.code = record.at("code").get<int>();
        }
        result.elapsed = std::chrono::milliseconds(record.value("elapsedMs", 0LL));
        if (record.contains("detail")) {
            result.detail = text(record.at("detail"));
        }
        const std::optional<TimePoint> checkedAt =
            record.contains("checkedAt") ? parseTimestamp(record.at("checkedAt").get<std::string>())
                                         : std::nullopt;
        result.checkedAt = checkedAt.value_or(TimePoint{});
        result.site = siteOf(id, record);
        Handle& h = handle(name);
        result.handle = h.name;
        // A site seen twice before a summary: that run was stopped and a new one begun.
        if (h.openSites.contains(result.site->id())) {
            closeOpen(h, -1);
        }
        h.openSites.insert(result.site->id());
        h.open.push_back(std::move(result));
    } catch (const nlohmann::json::exception&) {
        // A key of the wrong type: not a line this program wrote.
        ++skippedLines;
    }
    return true;
}

void ScanLines::line(std::string_view text) {
    ++_number;
    if (blank(text)) {
        return;
    }
    if (nestedDeeper(text, kScanLineDepth) || !take(text)) {
        ++skippedLines;
    }
}

void ScanLines::begin(const QString& name) {
    _name = name;
    _pending.clear();
    _overLimit = false;
    _number = 0;
}

void ScanLines::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        if (!_overLimit) {
            if (_pending.size() + piece.size() > kScanLineLimit) {
                // Longer than any line scan writes: passed over to its end, never held whole.
                _overLimit = true;
                _pending.clear();
            } else {
                _pending.append(piece);
            }
        }
        if (end == std::string_view::npos) {
            return;
        }
        if (_overLimit) {
            ++_number;
            ++skippedLines;
            _overLimit = false;
        } else {
            line(_pending);
        }
        _pending.clear();
        bytes.remove_prefix(end + 1);
    }
}

void ScanLines::end() {
    if (_overLimit) {
        ++_number;
        ++skippedLines;
    } else if (!blank(_pending)) {
        // A last line without its line feed is whole when it parses; otherwise the writer was
        // stopped in the middle of it.
        ++_number;
        if (nestedDeeper(_pending, kScanLineDepth)) {
            ++skippedLines;
        } else if (!take(_pending)) {
            cutShort << QStringLiteral("%1 (line %2)").arg(_name).arg(_number);
        }
    }
    _pending.clear();
    _overLimit = false;
    for (Handle& h : _handles) {
        closeOpen(h, -1);
    }
}

std::vector<ScanResult> ScanLines::results() {
    std::vector<ScanResult> all;
    incomplete.clear();
    shortRuns.clear();
    for (const Handle& h : _handles) {
        if (h.complete) {
            all.insert(all.end(), h.complete->begin(), h.complete->end());
            continue;
        }
        if (h.last.empty()) {
            continue;
        }
        if (h.lastMissing > 0) {
            shortRuns.push_back({h.name, h.lastMissing});
        } else {
            incomplete << h.name;
        }
        all.insert(all.end(), h.last.begin(), h.last.end());
    }
    return all;
}

}  // namespace tarnwick
