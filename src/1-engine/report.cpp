/*
 * Counts scan results by verdict and puts them into the order and text forms that reports use. One
 * sorted list of indices is the base for both the flat and the per-handle view, so the two agree
 * on the order. Summaries can be built from results or from pointers to them and then added
 * together. The remaining helpers turn single values into HTML, CSV, time stamps and addresses,
 * and need no state from the rest.
 */
#include "report.h"
#include "visible_text.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <tuple>

namespace tarnwick {

namespace {

// Shared by both forms of HandleSummary::of, so they count alike. The verdict's numeric value is
// the index into counts, so every verdict must stay below its size.
void countInto(HandleSummary& summary, const ScanResult& result) {
    ++summary.total;
    ++summary.counts[std::size_t(result.verdict)];
    if (result.verdict == Verdict::found) {
        summary.categories.insert(result.site->category());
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

// For results owned elsewhere, such as those a Section points to. No pointer may be null.
HandleSummary HandleSummary::of(const std::vector<const ScanResult*>& results) {
    HandleSummary summary;
    for (const ScanResult* result : results) {
        countInto(summary, *result);
    }
    return summary;
}

// Counts add up while categories are merged, so a category found on both sides is still held once.
HandleSummary& HandleSummary::operator+=(const HandleSummary& other) {
    total += other.total;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        counts[i] += other.counts[i];
    }
    categories.insert(other.categories.begin(), other.categories.end());
    return *this;
}

// Starts from the total and takes away the verdicts of group none: 10 results with 3 of those
// leave 7.
int HandleSummary::checkable() const {
    int sum = total;
    for (const Verdict verdict : allVerdicts) {
        if (traitsOf(verdict).group == VerdictGroup::none) {
            sum -= count(verdict);
        }
    }
    return sum;
}

// Goes by the group in the verdict's traits, so a new verdict counts here as soon as it is in
// allVerdicts with group issue.
int HandleSummary::issues() const {
    int sum = 0;
    for (const Verdict verdict : allVerdicts) {
        if (traitsOf(verdict).group == VerdictGroup::issue) {
            sum += count(verdict);
        }
    }
    return sum;
}

namespace {

// The rank of each distinct text in UTF-16 code unit order; equal texts share a rank.
QHash<QString, int> ranks(const QSet<QString>& distinct) {
    QStringList texts(distinct.begin(), distinct.end());
    // Comparing code units instead of using a locale gives the same order on every machine: "al"
    // gets rank 0 and "bob" rank 1.
    std::sort(texts.begin(), texts.end());
    QHash<QString, int> rank;
    for (int i = 0; i < texts.size(); ++i) {
        rank.insert(texts[i], i);
    }
    return rank;
}

}  // namespace

// Returns indices into results, sorted by lower-case handle, category position, lower-case site
// name and original position. "Bob" and "bob" share a rank, so their results are mixed by category
// and site. Every result needs a site.
std::vector<std::uint32_t> Report::reportOrder(const std::vector<ScanResult>& results,
                                               const SiteCatalog& catalog) {
    // A repeated category id takes its later position.
    QHash<QString, int> positions;
    for (std::size_t i = 0; i < catalog.categories.size(); ++i) {
        positions.insert(catalog.categories[i].id, int(i));
    }
    // Many results share few handles and sites: lower-case each distinct one once and compare
    // ranks, sorting small contiguous keys instead of texts.
    QHash<QString, QString> lowerHandles;
    // Keyed by the site object, so each one is lower-cased once; different objects with equal
    // names still end up with the same rank.
    QHash<const Site*, QString> lowerNames;
    for (const ScanResult& result : results) {
        if (!lowerHandles.contains(result.handle)) {
            lowerHandles.insert(result.handle, result.handle.toLower());
        }
        if (!lowerNames.contains(result.site.get())) {
            lowerNames.insert(result.site.get(), result.site->name().toLower());
        }
    }
    const QHash<QString, int> handleRanks =
        ranks(QSet<QString>(lowerHandles.cbegin(), lowerHandles.cend()));
    const QHash<QString, int> nameRanks =
        ranks(QSet<QString>(lowerNames.cbegin(), lowerNames.cend()));
    QHash<QString, int> handleRank;
    // Leads from the handle as written to the rank of its lower-case form, which spares the loop
    // over the results a second lookup.
    for (auto it = lowerHandles.cbegin(); it != lowerHandles.cend(); ++it) {
        handleRank.insert(it.key(), handleRanks.value(it.value()));
    }
    struct SiteKey {
        int position;
        int name;
    };
    QHash<const Site*, SiteKey> siteKeys;
    for (auto it = lowerNames.cbegin(); it != lowerNames.cend(); ++it) {
        // The 99 places a category missing from the catalogue after the known ones, which holds
        // for catalogues of up to 99 categories.
        siteKeys.insert(it.key(),
                        {positions.value(it.key()->category(), 99), nameRanks.value(it.value())});
    }

    struct Key {
        int handle;
        int position;
        int name;
        std::uint32_t index;
    };
    std::vector<Key> keys;
    keys.reserve(results.size());
    // Points into results, which does not change during the loop. While the handle stays the same,
    // the hash lookup is skipped.
    const QString* lastHandle = nullptr;
    int lastRank = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const ScanResult& result = results[i];
        // Results usually come in runs of one handle.
        if (!lastHandle || *lastHandle != result.handle) {
            lastHandle = &result.handle;
            lastRank = handleRank.value(result.handle);
        }
        const SiteKey site = siteKeys.value(result.site.get());
        keys.push_back({lastRank, site.position, site.name, std::uint32_t(i)});
    }
    // std::sort does not keep equal elements in order, so the index is compared last: results that
    // tie on all else stay as they came.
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

// Copies the results, so the list returned does not depend on the one passed in.
std::vector<ScanResult> Report::sortedFor(const std::vector<ScanResult>& results,
                                          const SiteCatalog& catalog) {
    std::vector<ScanResult> sorted;
    sorted.reserve(results.size());
    for (const std::uint32_t i : reportOrder(results, catalog)) {
        sorted.push_back(results[i]);
    }
    return sorted;
}

// Order of first appearance, compared exactly as written: "Bob", "al", "Bob", "bob" gives "Bob",
// "al", "bob".
QStringList Report::handlesInOrder(const std::vector<ScanResult>& results) {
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

// The sections hold pointers into results, which must outlive them and not be resized meanwhile.
// Handles differing only in case get sections of their own, although they sort alike.
std::vector<Report::Section> Report::sectionsInOrder(const std::vector<ScanResult>& results,
                                                     const SiteCatalog& catalog) {
    // One handle's results, taken from the sorted whole in their order, are already sorted:
    // this equals filtering by handle and sorting again, without a pass per handle.
    std::vector<Section> sections;
    // Holds positions and not pointers, because push_back may move the sections already stored.
    QHash<QString, std::size_t> index;
    for (const std::uint32_t i : reportOrder(results, catalog)) {
        const ScanResult& result = results[i];
        auto it = index.find(result.handle);
        if (it == index.end()) {
            // The size before the push_back is the position the new section is about to take.
            it = index.insert(result.handle, sections.size());
            sections.push_back({result.handle, {}});
        }
        sections[*it].results.push_back(&result);
    }
    return sections;
}

namespace {

// Text for HTML, its control characters shown as the text output shows them; in attribute
// values double quotes are escaped too.
QString escapeHtml(const QString& text, bool quotes) {
    QString escaped;
    escaped.reserve(text.size());
    // Control characters are replaced first, so whatever text stands in for them is escaped as
    // well. Each character is looked at once, so the "&" of an added "&lt;" is not escaped again.
    for (const QChar c : visibleControls(text)) {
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
                escaped += quotes ? QLatin1String("&quot;") : QLatin1String("\"");
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace

QString Report::htmlText(const QString& text) {
    return escapeHtml(text, false);
}

// Single quotes are left as they are, so the value must be placed between double quotes.
QString Report::htmlAttribute(const QString& text) {
    return escapeHtml(text, true);
}

// The apostrophe is added before the test for quotes, so it ends up inside them: =1,2 becomes
// "'=1,2".
QString Report::csvField(const QString& text) {
    // A cell that a spreadsheet program would take for a formula (a handle or site name from a
    // shard or a custom catalogue) is shown as text: the apostrophe is how they mark it.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // front() needs a non-empty text, hence the test before it.
    const bool formula = !text.isEmpty() && formulaStarts.contains(text.front());
    const QString field = formula ? QLatin1Char('\'') + text : text;
    const bool needsQuotes = std::any_of(field.begin(), field.end(), [](QChar c) {
        return c == QLatin1Char('"') || c == QLatin1Char(',') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r');
    });
    if (!needsQuotes) {
        return field;
    }
    QString quoted = field;
    // A quote inside a quoted field is written twice: a"b becomes "a""b".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Writes the time in UTC with three decimals, or six when the last three are not all zero: 123000
// microseconds give .123Z and 123456 give .123456Z. The arithmetic relies on TimePoint counting
// microseconds.
QString Report::timestamp(TimePoint time) {
    using namespace std::chrono;
    // floor rounds down before 1970 too, so the time of day taken from the difference is never
    // negative.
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
        // Padded with zeros to three digits, as a remainder of 7 has to be written 007 to keep its
        // place value.
        result += QStringLiteral("%1").arg(micros % 1000, 3, 10, QLatin1Char('0'));
    }
    return result + QLatin1Char('Z');
}

QString Report::profileText(const ScanResult& result) {
    try {
        return result.site->profileUri(result.handle).toString();
    } catch (const CatalogError&) {
        // Shows the site's address pattern with the handle put in as it is, so a report has a text
        // even for a site whose address cannot be built. The copy is needed because replace()
        // changes the string it is called on.
        return QString(result.site->url()).replace(QStringLiteral("{}"), result.handle);
    }
}

bool Report::isWebAddress(const QUrl& address) {
    const QString scheme = address.scheme();
    return address.isValid() && !address.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace tarnwick
