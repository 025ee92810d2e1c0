/*
 * Puts scan rows in catalogue order, prints them as aligned text and writes them to a report file.
 * The functions share no state; printing and writing keep the order they are given, so rows have
 * to be sorted beforehand.
 */
#include "scan_rows.h"

#include "app_localizations.h"
#include "report_file.h"
#include "site.h"
#include "verdicts.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace tarnwick {

void sortResults(const SiteCatalog& catalog, std::vector<ScanResult>& results) {
    QHash<QString, int> positions;
    const int count = int(catalog.sites.size());
    for (int i = 0; i < count; ++i) {
        positions.insert(catalog.sites[std::size_t(i)]->id(), i);
    }
    std::stable_sort(results.begin(), results.end(), [&](const ScanResult& a, const ScanResult& b) {
        // A site outside the catalogue gets the position one past the last: with 3 sites, known
        // ones have 0 to 2 and the others 3. Those others tie and are ordered by name, and rows
        // that still tie keep their earlier order.
        const int x = positions.value(a.site->id(), count);
        const int y = positions.value(b.site->id(), count);
        if (x != y) {
            return x < y;
        }
        return a.site->name() < b.site->name();
    });
}

void printRows(const Reporter& reporter, const std::vector<ScanResult>& results, bool all) {
    for (const ScanResult& result : results) {
        if (result.verdict == Verdict::notFound && !all) {
            continue;
        }
        // Names are made terminal-safe before padding, so the width is that of the text printed.
        // Padding does not cut: a name over 26 characters pushes the profile to the right.
        QString line = QStringLiteral("  ") + reportVerdictLabel(result.verdict).leftJustified(10) +
                       QLatin1Char(' ') + terminalSafe(result.site->name()).leftJustified(26) +
                       QLatin1Char(' ');
        if (result.verdict != Verdict::skipped) {
            line += terminalSafe(Report::profileText(result));
        }
        // Skipped rows have no profile text, so their padding would be left at the end of the
        // line.
        qsizetype end = line.size();
        while (end > 0 && line[end - 1] == QLatin1Char(' ')) {
            --end;
        }
        line.truncate(end);
        reporter.out(line);
    }
}

QString writeReport(const SiteCatalog& catalog, const QString& path, ExportFormat format,
                    const std::vector<ScanResult>& results) {
    const QString generated = Report::timestamp(nowMicros());
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Written beside the target and renamed over it: a failed write leaves no partial file.
    if (const std::optional<QString> error =
            writeReportFile(absolute, format, results, catalog, generated, ReportTexts().html())) {
        throw CliError::usage(QStringLiteral("could not write %1: %2").arg(absolute, *error));
    }
    return absolute;
}

}  // namespace tarnwick
