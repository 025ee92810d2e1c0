/*
 * Rebuilds each handle's scan results from JSON lines that arrive in pieces of any size. Bytes are
 * cut at line feeds, with an unfinished line carried over in _pending; each whole line is checked
 * for nesting, parsed and filed under its handle, and a summary, a repeated site or the end of the
 * stream closes the handle's open run. Every stream needs begin before its bytes and end after
 * them, since end takes a last line without a line feed. The results are read out after the last
 * stream has ended.
 */
#include "scan_lines.h"

#include "handles.h"
#include "scan_records.h"

#include <QHash>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace tarnwick {

namespace {

// Whether brackets and braces outside strings nest deeper than `limit`, which the JSON reader
// would follow one level at a time.
bool nestedDeeper(std::string_view line, int limit) {
    // With a limit of 2, "[[[" is refused at its third bracket, while "[[]]" passes. Unmatched
    // closers only lower the count; the parser rejects them later.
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

// The first list wins when an id is in both, so a manual site never replaces one from
// catalog.sites.
ScanLines::ScanLines(const SiteCatalog& catalog) {
    for (const SiteList* list : {&catalog.sites, &catalog.manualSites()}) {
        for (const SitePtr& site : *list) {
            if (!_sites.contains(site->id())) {
                _sites.insert(site->id(), site);
            }
        }
    }
}

// Finds the handle's entry or adds one. The reference points into a vector that grows, so it must
// not be kept across another call with a new name.
ScanLines::Handle& ScanLines::handle(const QString& name) {
    const QString key = name.toLower();
    auto it = _index.find(key);
    if (it == _index.end()) {
        it = _index.insert(key, _handles.size());
        _handles.push_back({name, {}, {}, std::nullopt, {}, 0});
    }
    return _handles[*it];
}

// Settles the run being read: a missing of 0 makes it the complete run, a positive count stores it
// as short by that many, and -1 stores it as ended before its summary, with lastMissing 0. A later
// run replaces an earlier one of the same kind, but an incomplete run never displaces a complete
// one.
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

SitePtr ScanLines::siteOf(const QString& id, const nlohmann::json& record) {
    if (const auto known = _sites.constFind(id); known != _sites.constEnd()) {
        return *known;
    }
    // A site of another catalogue: the line carries all a report shows of it.
    ++unknownSites;
    return std::make_shared<const Site>(foreignSite(id, record));
}

// A true return means the line was JSON, not that it was used: lines passed over are counted in
// here, and the caller counts only those that return false.
bool ScanLines::take(std::string_view line) {
    const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
    if (record.is_discarded()) {
        return false;
    }
    try {
        const std::optional<RecordHead> head = readRecordHead(record);
        if (!head) {
            ++skippedLines;
            return true;
        }
        const bool isResult = head->type == record_type::result;
        const bool isSummary = head->type == record_type::summary;
        // Summaries count as skipped lines too, although they close a run below.
        if (!isResult) {
            ++skippedLines;
        }
        if (!isResult && !isSummary) {
            return true;
        }
        const QString& name = head->handle;
        if (!isHandle(name)) {
            if (!_invalid.contains(name)) {
                _invalid.insert(name);
                invalidHandles << name;
            }
            return true;
        }
        if (isSummary) {
            Handle& h = handle(name);
            if (h.open.empty()) {
                ++straySummaries;
                return true;
            }
            // A summary of 5 rows after 3 results gives 2 missing. One of 3 rows after 5 results
            // gives -2, which is raised to 0, so the run counts as complete. The upper bound keeps
            // the value within an int.
            const long long missing = summaryRows(record) - static_cast<long long>(h.open.size());
            closeOpen(h, int(std::clamp<long long>(missing, 0, 1 << 30)));
            return true;
        }
        std::optional<ResultRecord> read = readResultRecord(record);
        if (!read) {
            ++skippedLines;
            return true;
        }
        ScanResult result = std::move(read->result);
        result.site = siteOf(read->site, record);
        Handle& h = handle(name);
        // Gives every row the spelling first seen, so "Bob" and "bob" end up under one name.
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
            // Measured before appending, so _pending never grows past the limit however the line
            // is split into pieces.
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
            // A line that was passed over still has a number, which keeps the numbers of later
            // lines in step with the stream.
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
    // Runs never continue into the next stream: whatever is still open here ended before its
    // summary.
    for (Handle& h : _handles) {
        closeOpen(h, -1);
    }
}

std::vector<ScanResult> ScanLines::results() {
    std::vector<ScanResult> all;
    incomplete.clear();
    shortRuns.clear();
    // Takes one run per handle, the complete one even when an incomplete run came after it. The
    // two lists are cleared first, so a second call does not double them.
    for (const Handle& h : _handles) {
        if (h.complete) {
            all.insert(all.end(), h.complete->begin(), h.complete->end());
            continue;
        }
        // A handle known only from a stray summary has an entry but no rows.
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
