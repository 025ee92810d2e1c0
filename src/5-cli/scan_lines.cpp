#include "scan_lines.h"

#include <QHash>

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
    auto it = _index.find(name);
    if (it == _index.end()) {
        it = _index.insert(name, _handles.size());
        _handles.push_back({name, {}, {}, {}, false});
    }
    return _handles[*it];
}

bool ScanLines::take(const std::string& line) {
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
        if (type == "summary") {
            ++skippedLines;
            Handle& h = handle(name);
            h.complete = std::move(h.open);
            h.open.clear();
            h.hasComplete = true;
            return true;
        }
        if (type != "result") {
            ++skippedLines;
            return true;
        }
        const auto site = _sites.find(text(record.at("site")));
        const std::optional<Verdict> verdict = verdictFromName(text(record.at("verdict")));
        const std::optional<DetectionRule> rule = ruleFromName(text(record.at("rule")));
        if (site == _sites.end()) {
            ++unknownSites;
            return true;
        }
        if (!verdict || !rule) {
            ++skippedLines;
            return true;
        }
        ScanResult result;
        result.handle = name;
        result.site = *site;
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
        handle(name).open.push_back(std::move(result));
    } catch (const nlohmann::json::exception&) {
        // A key of the wrong type: not a result line this program wrote.
        ++skippedLines;
    }
    return true;
}

void ScanLines::read(QIODevice& in, const QString& name) {
    std::string pending;
    long long number = 0;
    const auto line = [&](const std::string& text) {
        ++number;
        if (text.find_first_not_of(" \t\r") == std::string::npos) {
            return;
        }
        if (!take(text)) {
            ++skippedLines;
        }
    };
    for (QByteArray chunk; !(chunk = in.read(1 << 16)).isEmpty();) {
        pending.append(chunk.constData(), std::size_t(chunk.size()));
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos;
             start = end + 1) {
            line(pending.substr(start, end - start));
        }
        pending.erase(0, start);
    }
    // A last line without its line feed is whole when it parses; otherwise the writer was
    // stopped in the middle of it.
    if (pending.find_first_not_of(" \t\r") != std::string::npos) {
        ++number;
        if (!take(pending)) {
            cutShort << QStringLiteral("%1 (line %2)").arg(name).arg(number);
        }
    }
    for (Handle& h : _handles) {
        if (!h.open.empty()) {
            h.partial = std::move(h.open);
            h.open.clear();
        }
    }
}

std::vector<ScanResult> ScanLines::results() {
    std::vector<ScanResult> all;
    incomplete.clear();
    for (const Handle& h : _handles) {
        if (!h.hasComplete && !h.partial.empty()) {
            incomplete << h.name;
        }
        const std::vector<ScanResult>& run = h.hasComplete ? h.complete : h.partial;
        all.insert(all.end(), run.begin(), run.end());
    }
    return all;
}

}  // namespace tarnwick
