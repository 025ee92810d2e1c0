#include "scan_rows.h"

#include "app_localizations.h"
#include "report_file.h"
#include "site.h"
#include "verdicts.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace tarnwick {

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

long long millis(std::chrono::microseconds duration) {
    return duration.count() / 1000;
}

}  // namespace

void sortResults(const SiteCatalog& catalog, std::vector<ScanResult>& results) {
    QHash<QString, int> positions;
    const int count = int(catalog.sites.size());
    for (int i = 0; i < count; ++i) {
        positions.insert(catalog.sites[std::size_t(i)]->id(), i);
    }
    std::stable_sort(results.begin(), results.end(), [&](const ScanResult& a, const ScanResult& b) {
        const int x = positions.value(a.site->id(), count);
        const int y = positions.value(b.site->id(), count);
        if (x != y) {
            return x < y;
        }
        return a.site->name() < b.site->name();
    });
}

nlohmann::ordered_json resultJson(const ScanResult& result) {
    nlohmann::ordered_json record;
    record["type"] = "result";
    record["handle"] = utf8(result.handle);
    record["site"] = utf8(result.site->id());
    record["name"] = utf8(result.site->name());
    record["category"] = utf8(result.site->category());
    record["verdict"] = utf8(verdictName(result.verdict));
    record["rule"] = utf8(ruleName(result.rule));
    if (result.verdict != Verdict::skipped) {
        record["url"] = utf8(Report::profileText(result));
    }
    if (result.code) {
        record["code"] = *result.code;
    }
    record["elapsedMs"] = millis(result.elapsed);
    if (result.detail) {
        record["detail"] = utf8(*result.detail);
    }
    // What `report` needs to write the CSV report of these lines as the scan would have.
    record["checkedAt"] = utf8(Report::timestamp(result.checkedAt));
    return record;
}

void printRows(const Reporter& reporter, const std::vector<ScanResult>& results, bool all) {
    for (const ScanResult& result : results) {
        if (result.verdict == Verdict::notFound && !all) {
            continue;
        }
        QString line = QStringLiteral("  ") + reportVerdictLabel(result.verdict).leftJustified(10) +
                       QLatin1Char(' ') + terminalSafe(result.site->name()).leftJustified(26) +
                       QLatin1Char(' ');
        if (result.verdict != Verdict::skipped) {
            line += terminalSafe(Report::profileText(result));
        }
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
