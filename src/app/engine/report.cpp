/*
 * Turns raw scan results into the pieces an export is made of: counts per verdict, a fixed order,
 * one section per handle, escaped text and UTC timestamps. _order is the base of the sorting: it
 * returns positions into the results instead of moving them, and both sortedFor and _sections walk
 * that list. Sorting reads the site of each result, so it has to be set whatever the verdict.
 */
#include "engine/report.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <tuple>

namespace tarnwick {

QString exportExtension(ExportFormat format) {
    switch (format) {
        case ExportFormat::csv:
            return QStringLiteral("csv");
        case ExportFormat::json:
            return QStringLiteral("json");
        case ExportFormat::html:
            return QStringLiteral("html");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new format lacks a case.
    return {};
}

namespace {

// The total rises for each result and exactly one verdict counter rises with it, so the seven
// counters add up to the total. Categories are collected from found results only.
void countInto(HandleSummary& summary, const ScanResult& result) {
    ++summary.total;
    switch (result.verdict) {
        case Verdict::found:
            ++summary.found;
            summary.categories.insert(result.site->category());
            break;
        case Verdict::notFound:
            ++summary.notFound;
            break;
        case Verdict::blocked:
            ++summary.blocked;
            break;
        case Verdict::unclear:
            ++summary.unclear;
            break;
        case Verdict::skipped:
            ++summary.skipped;
            break;
        case Verdict::failed:
            ++summary.failed;
            break;
        case Verdict::manual:
            ++summary.manual;
            break;
    }
}

}  // namespace

HandleSummary HandleSummary::of(const std::vector<ScanResult>& results) {
    HandleSummary summary;
    for (const ScanResult& result : results) {
        countInto(summary, result);
    }
    return summary;
}

// Same counting as of, for results held by pointer; none of the pointers may be null.
HandleSummary HandleSummary::_of(const std::vector<const ScanResult*>& results) {
    HandleSummary summary;
    for (const ScanResult* result : results) {
        countInto(summary, *result);
    }
    return summary;
}

// Reads back the counters that countInto raises, so a new verdict needs a case in both switches.
int HandleSummary::count(Verdict verdict) const {
    switch (verdict) {
        case Verdict::found:
            return found;
        case Verdict::notFound:
            return notFound;
        case Verdict::blocked:
            return blocked;
        case Verdict::unclear:
            return unclear;
        case Verdict::skipped:
            return skipped;
        case Verdict::failed:
            return failed;
        case Verdict::manual:
            return manual;
    }
    return 0;
}

namespace {

// The rank of each distinct text in UTF-16 code unit order; equal texts share a rank.
QHash<QString, int> ranks(QHash<QString, int> distinct) {
    // Only the keys of the argument matter; the values passed in are overwritten. For the keys
    // "bob", "ann" and "cy" the result is ann 0, bob 1, cy 2.
    QStringList texts = distinct.keys();
    std::sort(texts.begin(), texts.end());
    for (int i = 0; i < texts.size(); ++i) {
        distinct[texts[i]] = i;
    }
    return distinct;
}

}  // namespace

std::vector<std::uint32_t> Report::_order(const std::vector<ScanResult>& results,
                                          const SiteCatalog& catalog) {
    // A repeated category id takes its later position.
    QHash<QString, int> positions;
    for (std::size_t i = 0; i < catalog.categories.size(); ++i) {
        positions.insert(catalog.categories[i].id, int(i));
    }
    // Few distinct handles and names stand for many results: compare their ranks, not the
    // texts, and sort small contiguous keys.
    QHash<QString, int> handleRanks;
    QHash<QString, int> nameRanks;
    // The lower-case texts are kept in the order of the results, so the loop that builds the keys
    // can look up ranks by position without converting each text again.
    std::vector<QString> lowerHandles;
    std::vector<QString> lowerNames;
    lowerHandles.reserve(results.size());
    lowerNames.reserve(results.size());
    for (const ScanResult& result : results) {
        lowerHandles.push_back(result.handle.toLower());
        lowerNames.push_back(result.site->name().toLower());
        handleRanks.insert(lowerHandles.back(), 0);
        nameRanks.insert(lowerNames.back(), 0);
    }
    handleRanks = ranks(std::move(handleRanks));
    nameRanks = ranks(std::move(nameRanks));
    struct Key {
        int handle;
        int position;
        int name;
        std::uint32_t index;
    };
    std::vector<Key> keys;
    keys.reserve(results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        // A category the catalogue does not list gets position 99, which puts it after the listed
        // ones at positions 0 to 98.
        keys.push_back({handleRanks.value(lowerHandles[i]),
                        positions.value(results[i].site->category(), 99),
                        nameRanks.value(lowerNames[i]), std::uint32_t(i)});
    }
    // Compares handle, then category position, then site name. The index comes last because
    // std::sort does not keep equal elements in place: with it, results equal in the first three
    // stay in their input order.
    std::sort(keys.begin(), keys.end(), [](const Key& x, const Key& y) {
        return std::tie(x.handle, x.position, x.name, x.index) <
               std::tie(y.handle, y.position, y.name, y.index);
    });
    std::vector<std::uint32_t> order;
    order.reserve(keys.size());
    for (const Key& key : keys) {
        order.push_back(key.index);
    }
    return order;
}

// Returns copies in sorted order and leaves the input as it was.
std::vector<ScanResult> Report::sortedFor(const std::vector<ScanResult>& results,
                                          const SiteCatalog& catalog) {
    std::vector<ScanResult> sorted;
    sorted.reserve(results.size());
    for (const std::uint32_t i : _order(results, catalog)) {
        sorted.push_back(results[i]);
    }
    return sorted;
}

// Distinct handles in order of first appearance, not sorted. The comparison is case-sensitive:
// Ann, bob, ann, bob gives Ann, bob, ann.
QStringList Report::_usernames(const std::vector<ScanResult>& results) {
    QStringList handles;
    QSet<QString> seen;
    for (const ScanResult& result : results) {
        if (!seen.contains(result.handle)) {
            seen.insert(result.handle);
            handles << result.handle;
        }
    }
    return handles;
}

std::vector<Report::Section> Report::_sections(const std::vector<ScanResult>& results,
                                               const SiteCatalog& catalog) {
    // One handle's results, taken from the sorted whole in their order, are already sorted:
    // this equals filtering by handle and sorting again, without a pass per handle.
    std::vector<Section> sections;
    // Maps a handle to its section's position. A position stays valid when the vector grows, where
    // a pointer or reference to a section would not.
    QHash<QString, std::size_t> index;
    for (const std::uint32_t i : _order(results, catalog)) {
        const ScanResult& result = results[i];
        // Looking at the previous section alone would not do: Bob and bob share a rank in _order,
        // so their results can alternate there, yet each spelling gets a section of its own.
        auto it = index.find(result.handle);
        if (it == index.end()) {
            // The size before push_back is the position the new section is about to take.
            it = index.insert(result.handle, sections.size());
            sections.push_back({result.handle, {}});
        }
        // The section is given the address of the caller's element, so the results vector has to
        // outlive the sections and stay unchanged while they are used.
        sections[*it].results.push_back(&result);
    }
    return sections;
}

// For text between tags; quotes pass through as they are. Working character by character in one
// pass means the ampersand of an inserted entity is not escaped again: a<b becomes a&lt;b.
QString Report::_esc(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '&':
                escaped += QLatin1String("&amp;");
                break;
            case '<':
                escaped += QLatin1String("&lt;");
                break;
            case '>':
                escaped += QLatin1String("&gt;");
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// For attribute values. Only the double quote is escaped besides the three characters of _esc, so
// the attribute has to be written in double quotes, not apostrophes.
QString Report::_attr(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '&':
                escaped += QLatin1String("&amp;");
                break;
            case '<':
                escaped += QLatin1String("&lt;");
                break;
            case '>':
                escaped += QLatin1String("&gt;");
                break;
            case '"':
                escaped += QLatin1String("&quot;");
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// Quotes a field only when it holds a quote, comma or line break. Quotes inside are doubled first,
// then the outer pair is added: say "hi" becomes "say ""hi""".
QString Report::_csvField(const QString& text) {
    const bool needsQuotes = std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char('"') || c == QLatin1Char(',') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r');
    });
    if (!needsQuotes) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString Report::timestamp(TimePoint time) {
    using namespace std::chrono;
    // floor rounds towards the past, so the time of day left over is not negative even before
    // 1970; a plain cast would round towards zero and break the hours there.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    const long long micros = clock.subseconds().count();
    char text[40];
    const int length =
        std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02lld.%03lld", int(date.year()),
                      unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                      int(clock.minutes().count()), static_cast<long long>(clock.seconds().count()),
                      micros / 1000);
    QString result = QString::fromLatin1(text, length);
    // Three decimals are always written, and three more only when the microseconds do not end in a
    // whole millisecond: 120000 gives .120Z, 123456 gives .123456Z and 5 gives .000005Z.
    if (micros % 1000 != 0) {
        result += QStringLiteral("%1").arg(micros % 1000, 3, 10, QLatin1Char('0'));
    }
    return result + QLatin1Char('Z');
}

QString Report::profileText(const ScanResult& result) {
    return result.site->profileUri(result.handle).toString();
}

}  // namespace tarnwick
