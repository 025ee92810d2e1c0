/*
 * Writes scan results as a JSON document or as CSV text, built in memory and returned as a string.
 * json goes through _sections, so its rows are grouped by handle and sorted; csv keeps the order
 * it is given, so sorted rows have to be passed in sorted. Both take addresses and times from
 * profileText and timestamp, which keeps the two formats in agreement.
 */
#include "engine/report.h"

#include <nlohmann/json.hpp>

namespace tarnwick {

namespace {

using ojson = nlohmann::ordered_json;

std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

QString Report::json(const std::vector<ScanResult>& results, const SiteCatalog& catalog,
                     const QString& generated) {
    // An ordered_json keeps keys in the order they are assigned, so moving an assignment moves the
    // key in the output.
    ojson document;
    document["app"] = "Tarnwick";
    document["version"] = reportAppVersion;
    document["generated"] = utf8(generated);
    ojson catalogue;
    catalogue["sites"] = catalog.sites.size();
    catalogue["core"] = catalog.coreSites().size();
    catalogue["upstream"] = utf8(catalog.upstreamName);
    catalogue["license"] = utf8(catalog.upstreamLicense);
    document["catalogue"] = std::move(catalogue);

    ojson handles = ojson::array();
    for (const Section& section : _sections(results, catalog)) {
        const HandleSummary s = HandleSummary::of(section.results);
        ojson summary;
        summary["total"] = s.total;
        summary["found"] = s.found;
        summary["notFound"] = s.notFound;
        summary["blocked"] = s.blocked;
        summary["unclear"] = s.unclear;
        summary["skipped"] = s.skipped;
        summary["failed"] = s.failed;
        summary["manual"] = s.manual;
        // Created as an array explicitly: a default value is null, and a handle with nothing found
        // would then show null instead of [].
        ojson categories = ojson::array();
        for (const QString& id : s.categories) {
            categories.push_back(utf8(id));
        }
        summary["categories"] = std::move(categories);

        ojson rows = ojson::array();
        for (const ScanResult& result : section.results) {
            ojson row;
            row["site"] = utf8(result.site->name());
            row["category"] = utf8(result.site->category());
            row["verdict"] = utf8(verdictName(result.verdict));
            row["rule"] = utf8(ruleName(result.rule));
            row["url"] = utf8(profileText(result));
            // Without a status code the key is left out, while csv writes an empty field to keep
            // its columns aligned.
            if (result.code) {
                row["status"] = *result.code;
            }
            row["checkedAt"] = utf8(timestamp(result.checkedAt));
            // Whole-number division drops the remainder: a count of 1999 gives 1.
            row["elapsedMs"] = result.elapsed.count() / 1000;
            rows.push_back(std::move(row));
        }

        ojson handle;
        handle["username"] = utf8(section.handle);
        handle["summary"] = std::move(summary);
        handle["results"] = std::move(rows);
        handles.push_back(std::move(handle));
    }
    document["handles"] = std::move(handles);
    // Indents by two spaces and leaves non-ASCII text unescaped. The replace handler puts U+FFFD
    // in place of invalid UTF-8, where the default would throw.
    return QString::fromStdString(document.dump(2, ' ', false, ojson::error_handler_t::replace));
}

QString Report::csv(const std::vector<ScanResult>& results) {
    QString text;
    text.reserve(64 + qsizetype(results.size()) * 120);
    // The byte order mark lets spreadsheet programs recognise the text as UTF-8 once it is saved
    // in that encoding.
    text += QChar(0xFEFF);
    text += QLatin1String("handle,site,category,verdict,url,http_status,checked_at\n");
    // The verdict name is written without _csvField, so the names have to stay free of commas,
    // quotes and line breaks; the number and the timestamp cannot contain any.
    for (const ScanResult& result : results) {
        text += _csvField(result.handle) + QLatin1Char(',') + _csvField(result.site->name()) +
                QLatin1Char(',') + _csvField(result.site->category()) + QLatin1Char(',') +
                verdictName(result.verdict) + QLatin1Char(',') + _csvField(profileText(result)) +
                QLatin1Char(',') + (result.code ? QString::number(*result.code) : QString()) +
                QLatin1Char(',') + timestamp(result.checkedAt) + QLatin1Char('\n');
    }
    return text;
}

}  // namespace tarnwick
