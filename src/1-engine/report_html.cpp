/*
 * Streams the HTML report as a single page with its style sheet inline, so it needs no other file.
 * After the head and the catalogue line, each handle's section gets a heading, a summary sentence
 * and a table with one row per result. The column header and the verdict cells are the same in
 * every table, so they are built once before the loop. With no results the page still has its
 * title and closing note.
 */
#include "report.h"
#include "report_sink.h"

#include <array>

namespace tarnwick {

namespace {

// Same sheet in both languages; every line ends with a line feed. The verdicts' colours are
// report_colors.h's.
constexpr const char* styleSheet =
    ":root{color-scheme:dark}*{box-sizing:border-box}\n"
    "body{margin:0;background:#0d100f;color:#e8ece8;font:14px/1.55 "
    "-apple-system,BlinkMacSystemFont,\"Segoe UI\",sans-serif}\n"
    "main{max-width:980px;margin:0 auto;padding:48px 28px 64px}\n"
    "h1{font-size:34px;letter-spacing:-.02em;margin:0 0 6px}\n"
    "h2{font-size:20px;margin:38px 0 6px;letter-spacing:-.01em}\n"
    ".meta{color:#8c9790;font-size:12px}\n"
    ".summary{color:#aeb8b1;margin:4px 0 14px;font-size:13px}\n"
    "table{width:100%;border-collapse:collapse;font-size:13px}\n"
    "th{text-align:left;color:#7f8a82;font-weight:500;font-size:11px;letter-spacing:.08em;"
    "text-transform:uppercase;padding:8px 8px;border-bottom:1px solid #28312b}\n"
    "td{padding:7px 8px;border-bottom:1px solid #1b211e;vertical-align:top}\n"
    "td a{color:#c8f26b;text-decoration:none}td a:hover{text-decoration:underline}\n"
    ".found{color:#c8f26b}.notFound{color:#9aa49d}.blocked{color:#e0a45c}"
    ".unclear{color:#9db7d6}.skipped{color:#6f7972}.failed{color:#d47a7a}"
    ".manual{color:#b4a7d6}\n"
    ".note{margin-top:42px;padding-top:16px;border-top:1px solid #28312b;color:#7f8a82;"
    "font-size:11.5px;line-height:1.6}\n";

}  // namespace

// Shared with the Markdown report. The five arguments are all int, so the compiler would not
// notice two of them swapped: the order must stay that of HtmlReportTexts::summary. Unclear and
// failed rows are counted together: 1 unclear and 2 failed give 3 inconclusive.
QString Report::summarySentence(const HandleSummary& s, const HtmlReportTexts& t) {
    QString sentence = t.summary(s.count(Verdict::found), s.checkable(), int(s.categories.size()),
                                 s.count(Verdict::blocked), s.inconclusive());
    // Manual rows are mentioned only when there are some. The text is joined on directly, so any
    // space between the sentences has to come from the texts layer.
    if (s.count(Verdict::manual) > 0) {
        sentence += t.manualSummary(s.count(Verdict::manual));
    }
    return sentence;
}

void Report::writeHtml(ReportSink& out, const std::vector<ScanResult>& results,
                       const SiteCatalog& catalog, const QString& generated,
                       const HtmlReportTexts& t) {
    out << "<!doctype html><html lang=\"" << t.lang << "\"><head><meta charset=\"utf-8\">";
    out << "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">";
    out << "<title>" << t.title << "</title><style>";
    out << styleSheet;
    out << "</style></head><body><main>";
    out << "<h1>Tarnwick</h1>";
    out << "<div class=\"meta\">" << t.generated << ' ' << htmlText(generated) << " · v"
        << htmlText(QLatin1String(reportAppVersion)) << " · "
        << t.sites(qsizetype(catalog.sites.size())) << "</div>";

    // Leaves the table and its body open; the end of each section closes them.
    QString header = QLatin1String("<table><thead><tr><th>") + t.site + QLatin1String("</th><th>") +
                     t.status + QLatin1String("</th><th>") + t.category +
                     QLatin1String("</th><th>") + t.profile +
                     QLatin1String("</th></tr></thead><tbody>");
    std::array<QString, allVerdicts.size()> labels;
    // Each piece starts inside the class attribute that the row opens and ends inside the next
    // cell, so it fits only at that one place in the row. The verdict's name doubles as the CSS
    // class, so it has to match a selector of the style sheet for the cell to get its colour.
    for (const Verdict verdict : allVerdicts) {
        // The class name and the label of each verdict, as one piece of the row.
        labels[std::size_t(verdict)] = verdictName(verdict) + QLatin1String("\">") +
                                       htmlText(t.verdicts[std::size_t(verdict)]) +
                                       QLatin1String("</td><td>");
    }
    for (const Section& section : sectionsInOrder(results, catalog)) {
        const HandleSummary summary = HandleSummary::of(section.results);
        out << "<h2>@" << htmlText(section.handle) << "</h2>";
        out << "<div class=\"summary\">" << summarySentence(summary, t) << "</div>";
        out << header;
        for (const ScanResult* row : section.results) {
            const ScanResult& result = *row;
            const Site& site = *result.site;
            const QString text = profileText(result);
            // Strict parsing rejects a malformed address instead of repairing it; such text is
            // meant to appear as plain text below, not as a link to a guessed target.
            const QUrl address(text, QUrl::StrictMode);
            out << "<tr><td>" << htmlText(site.name()) << "</td><td class=\""
                << labels[std::size_t(result.verdict)]
                << htmlText(catalog.categoryName(site.category(), t.language)) << "</td><td>";
            // A catalogue may hold any scheme; a page must never carry a script address.
            if (isWebAddress(address)) {
                // The link shows just the host to keep the column narrow, while the href holds the
                // full address. Attribute and text each have their own escaping function.
                out << "<a href=\"" << htmlAttribute(address.toString()) << "\" rel=\"noreferrer\">"
                    << htmlText(address.host()) << "</a>";
            } else {
                // Other schemes and unusable addresses are still printed in full, so the reader
                // sees what was in the catalogue.
                out << htmlText(text);
            }
            out << "</td></tr>";
        }
        out << "</tbody></table>";
    }
    out << "<div class=\"note\">" << htmlText(t.note) << "</div>";
    out << "</main></body></html>";
}

// Collects the whole page in memory; writeReportFile streams it to disk instead.
QString Report::html(const std::vector<ScanResult>& results, const SiteCatalog& catalog,
                     const QString& generated, const HtmlReportTexts& texts) {
    ReportSink sink;
    writeHtml(sink, results, catalog, generated, texts);
    return sink.toQString();
}

}  // namespace tarnwick
