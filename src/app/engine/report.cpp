#include "engine/report.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>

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
    return {};
}

HandleSummary HandleSummary::of(const std::vector<ScanResult>& results) {
    HandleSummary summary;
    summary.total = int(results.size());
    for (const ScanResult& result : results) {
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
    return summary;
}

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

std::vector<ScanResult> Report::sortedFor(const std::vector<ScanResult>& results,
                                          const SiteCatalog& catalog) {
    // A repeated category id takes its later position.
    QHash<QString, int> positions;
    for (std::size_t i = 0; i < catalog.categories.size(); ++i) {
        positions.insert(catalog.categories[i].id, int(i));
    }
    // The keys are computed once per result, not once per comparison.
    struct Key {
        QString handle;
        int position;
        QString name;
    };
    std::vector<Key> keys;
    keys.reserve(results.size());
    for (const ScanResult& result : results) {
        keys.push_back({result.handle.toLower(), positions.value(result.site->category(), 99),
                        result.site->name().toLower()});
    }
    std::vector<std::size_t> order(results.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Key& x = keys[a];
        const Key& y = keys[b];
        if (const int c = QString::compare(x.handle, y.handle); c != 0) {
            return c < 0;
        }
        if (x.position != y.position) {
            return x.position < y.position;
        }
        return QString::compare(x.name, y.name) < 0;
    });
    std::vector<ScanResult> sorted;
    sorted.reserve(results.size());
    for (const std::size_t i : order) {
        sorted.push_back(results[i]);
    }
    return sorted;
}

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
    std::vector<ScanResult> sorted = sortedFor(results, catalog);
    std::vector<Section> sections;
    QHash<QString, std::size_t> index;
    for (ScanResult& result : sorted) {
        auto it = index.find(result.handle);
        if (it == index.end()) {
            it = index.insert(result.handle, sections.size());
            sections.push_back({result.handle, {}});
        }
        sections[*it].results.push_back(std::move(result));
    }
    return sections;
}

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
    if (micros % 1000 != 0) {
        result += QStringLiteral("%1").arg(micros % 1000, 3, 10, QLatin1Char('0'));
    }
    return result + QLatin1Char('Z');
}

QString Report::profileText(const ScanResult& result) {
    return result.site->profileUri(result.handle).toString();
}

}  // namespace tarnwick
