/*
 * Streams scan results into a ReportSink as JSON or as CSV. For JSON, sectionsInOrder groups the
 * rows by handle, HandleSummary::of counts each group, and small helpers write the members while
 * the writer places brackets, indents and commas by hand. CSV is flat: one line per result, in the
 * order the caller gave, with no grouping or sorting. The functions that return a QString run the
 * same writers into a sink of their own and hand back what it collected, so both ways give the
 * same text.
 */
#include "report.h"
#include "report_sink.h"

#include <nlohmann/json.hpp>

namespace tarnwick {

namespace {

using ojson = nlohmann::ordered_json;

// A JSON string literal, escaped by the JSON library (non-ASCII kept as it is).
void appendString(ReportSink& out, const QString& text) {
    // Dumping a single string value yields the quotes as well as the escapes, so a"b becomes
    // "a\"b". The replace handler puts U+FFFD in place of invalid UTF-8, where the library's
    // default would throw in the middle of a half-written report.
    out << ojson(text.toStdString()).dump(-1, ' ', false, ojson::error_handler_t::replace);
}

// The key goes out unescaped, so it must be a plain name. The caller adds the value and whatever
// ends the line.
void appendMember(ReportSink& out, const char* indent, const char* key) {
    out << indent;
    out << '"';
    out << key;
    out << "\": ";
}

// Ends its own line, unlike appendString, after which the caller writes the comma. `last` leaves
// the comma out, since JSON allows none before a closing brace.
void appendNumber(ReportSink& out, const char* indent, const char* key, long long value,
                  bool last = false) {
    appendMember(out, indent, key);
    out << std::to_string(value);
    out << (last ? "\n" : ",\n");
}

}  // namespace

// Written as a stream in the two-space layout a JSON library's indented output has, rather than
// built as one document tree: a report of many results would otherwise hold millions of nodes.
void Report::writeJson(ReportSink& out, const std::vector<ScanResult>& results,
                       const SiteCatalog& catalog, const QString& generated) {
    out << "{\n";
    appendMember(out, "  ", "app");
    appendString(out, QStringLiteral("Tarnwick"));
    out << ",\n";
    appendMember(out, "  ", "version");
    appendString(out, QLatin1String(reportAppVersion));
    out << ",\n";
    appendMember(out, "  ", "generated");
    appendString(out, generated);
    out << ",\n";
    appendMember(out, "  ", "catalogue");
    out << "{\n";
    appendNumber(out, "    ", "sites", static_cast<long long>(catalog.sites.size()));
    appendNumber(out, "    ", "core", static_cast<long long>(catalog.coreSites().size()));
    appendMember(out, "    ", "upstream");
    appendString(out, catalog.upstreamName);
    out << ",\n";
    appendMember(out, "    ", "license");
    appendString(out, catalog.upstreamLicense);
    out << "\n  },\n";
    appendMember(out, "  ", "handles");

    // The sections hold pointers into `results`, which the caller keeps alive for the whole call.
    const std::vector<Section> sections = sectionsInOrder(results, catalog);
    // An empty array stays on one line, as the library's indented output has it.
    if (sections.empty()) {
        out << "[]";
    } else {
        out << "[\n";
        for (std::size_t h = 0; h < sections.size(); ++h) {
            const Section& section = sections[h];
            const HandleSummary s = HandleSummary::of(section.results);
            out << "    {\n";
            appendMember(out, "      ", "username");
            appendString(out, section.handle);
            out << ",\n";
            appendMember(out, "      ", "summary");
            out << "{\n";
            appendNumber(out, "        ", "total", s.total);
            // The verdicts' names become the keys, so renaming one changes the report's format.
            // Each number may end with a comma because "categories" follows in every case.
            for (const Verdict verdict : allVerdicts) {
                appendNumber(out, "        ", traitsOf(verdict).name, s.count(verdict));
            }
            appendMember(out, "        ", "categories");
            if (s.categories.empty()) {
                out << "[]";
            } else {
                out << "[\n";
                bool first = true;
                for (const QString& id : s.categories) {
                    // The separator goes before each id but the first, because a set's iterator
                    // does not tell whether another id follows. The last id is thus left without a
                    // comma.
                    out << (first ? "          " : ",\n          ");
                    first = false;
                    appendString(out, id);
                }
                out << "\n        ]";
            }
            out << "\n      },\n";
            appendMember(out, "      ", "results");
            // A section always has at least one result.
            out << "[\n";
            for (std::size_t i = 0; i < section.results.size(); ++i) {
                const ScanResult& result = *section.results[i];
                out << "        {\n";
                appendMember(out, "          ", "site");
                appendString(out, result.site->name());
                out << ",\n";
                appendMember(out, "          ", "category");
                appendString(out, result.site->category());
                out << ",\n";
                appendMember(out, "          ", "verdict");
                appendString(out, verdictName(result.verdict));
                out << ",\n";
                appendMember(out, "          ", "rule");
                appendString(out, ruleName(result.rule));
                out << ",\n";
                appendMember(out, "          ", "url");
                appendString(out, profileText(result));
                out << ",\n";
                // The one optional member: without a status code the key is missing rather than
                // null. It stands between members that are present in every row, so leaving it out
                // does not upset the commas.
                if (result.code) {
                    appendNumber(out, "          ", "status", *result.code);
                }
                appendMember(out, "          ", "checkedAt");
                appendString(out, timestamp(result.checkedAt));
                out << ",\n";
                // The division drops the remainder: a count of 1999 is written as 1. This member
                // closes the object, hence no comma; a member added after it must take over
                // `last`.
                appendNumber(out, "          ", "elapsedMs", result.elapsed.count() / 1000, true);
                out << (i + 1 < section.results.size() ? "        },\n" : "        }\n");
            }
            out << "      ]\n";
            out << (h + 1 < sections.size() ? "    },\n" : "    }\n");
        }
        out << "  ]";
    }
    out << "\n}";
}

QString Report::json(const std::vector<ScanResult>& results, const SiteCatalog& catalog,
                     const QString& generated) {
    ReportSink sink;
    writeJson(sink, results, catalog, generated);
    return sink.toQString();
}

// Keeps the order of `results`, so a caller who wants report order passes the rows through
// sortedFor first.
void Report::writeCsv(ReportSink& out, const std::vector<ScanResult>& results) {
    // The byte order mark first: spreadsheet programs read the file as UTF-8 then.
    out << "\xEF\xBB\xBF"
           "handle,site,category,verdict,url,http_status,checked_at\n";
    for (const ScanResult& result : results) {
        // Names, categories and addresses come from outside and go through csvField; the verdict's
        // name, the number and the timestamp are written bare. A missing status code leaves an
        // empty field between two commas, so that each row keeps the header's seven columns.
        out << csvField(result.handle) + QLatin1Char(',') + csvField(result.site->name()) +
                   QLatin1Char(',') + csvField(result.site->category()) + QLatin1Char(',') +
                   verdictName(result.verdict) + QLatin1Char(',') + csvField(profileText(result)) +
                   QLatin1Char(',') + (result.code ? QString::number(*result.code) : QString()) +
                   QLatin1Char(',') + timestamp(result.checkedAt) + QLatin1Char('\n');
    }
}

QString Report::csv(const std::vector<ScanResult>& results) {
    ReportSink sink;
    writeCsv(sink, results);
    return sink.toQString();
}

}  // namespace tarnwick
