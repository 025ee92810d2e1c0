#include "report.h"
#include "report_sink.h"
#include "visible_text.h"

namespace tarnwick {

namespace {

// Characters that Markdown could read as markup, a table's cell border or an HTML tag; each is
// written with a backslash, which every CommonMark reader takes as the character itself.
bool isMarkup(QChar c) {
    switch (c.unicode()) {
        case '\\':
        case '`':
        case '*':
        case '_':
        case '[':
        case ']':
        case '<':
        case '>':
        case '|':
        case '#':
        case '~':
        case '&':
            return true;
        default:
            return false;
    }
}

// A link's destination: a web address already percent-encoded, with the characters that would
// end the destination or the cell escaped.
QString destination(const QUrl& address) {
    QString escaped;
    for (const QChar c : address.toString(QUrl::FullyEncoded)) {
        if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('|') ||
            c == QLatin1Char('\\') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            escaped += QLatin1Char('\\');
        }
        escaped += c;
    }
    return escaped;
}

}  // namespace

QString Report::markdownText(const QString& text) {
    QString escaped;
    const QString visible = visibleControls(text);
    escaped.reserve(visible.size() + 8);
    for (const QChar c : visible) {
        if (isMarkup(c)) {
            escaped += QLatin1Char('\\');
        }
        escaped += c;
    }
    return escaped;
}

void Report::writeMarkdown(ReportSink& out, const std::vector<ScanResult>& results,
                           const SiteCatalog& catalog, const QString& generated,
                           const HtmlReportTexts& t) {
    out << "# " << markdownText(t.title) << "\n\n";
    out << markdownText(t.generated) << ' ' << markdownText(generated) << " · v"
        << markdownText(QLatin1String(reportAppVersion)) << " · "
        << markdownText(t.sites(qsizetype(catalog.sites.size()))) << '\n';

    const QString header =
        QLatin1String("| ") + markdownText(t.site) + QLatin1String(" | ") + markdownText(t.status) +
        QLatin1String(" | ") + markdownText(t.category) + QLatin1String(" | ") +
        markdownText(t.profile) + QLatin1String(" |\n| --- | --- | --- | --- |\n");
    std::array<QString, allVerdicts.size()> labels;
    for (const Verdict verdict : allVerdicts) {
        labels[std::size_t(verdict)] = markdownText(t.verdicts[std::size_t(verdict)]);
    }
    const auto row = [&](const ScanResult& result) {
        const Site& site = *result.site;
        const QString text = profileText(result);
        const QUrl address(text, QUrl::StrictMode);
        out << "| " << markdownText(site.name()) << " | " << labels[std::size_t(result.verdict)]
            << " | " << markdownText(catalog.categoryName(site.category(), t.language)) << " | ";
        // As in the HTML report: only web addresses become links.
        if (isWebAddress(address)) {
            out << '[' << markdownText(address.host()) << "](" << destination(address) << ')';
        } else {
            out << markdownText(text);
        }
        out << " |\n";
    };

    for (const Section& section : sectionsInOrder(results, catalog)) {
        const HandleSummary summary = HandleSummary::of(section.results);
        out << "\n## @" << markdownText(section.handle) << "\n\n";
        out << markdownText(summarySentence(summary, t)) << "\n\n";
        out << header;
        // The profiles found first, then every other row, each part in the report's order.
        for (const ScanResult* result : section.results) {
            if (result->verdict == Verdict::found) {
                row(*result);
            }
        }
        for (const ScanResult* result : section.results) {
            if (result->verdict != Verdict::found) {
                row(*result);
            }
        }
    }
    out << "\n---\n\n" << markdownText(t.note) << '\n';
}

}  // namespace tarnwick
