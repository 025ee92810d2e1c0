// Time of writing each report format into its file (rendered straight into the file, written
// atomically) on 10,000 and 100,000 results of the built-in catalogue, side by side in one run,
// and how the time grows with ten times the results; then each format against the JSON report
// on a batch of 200 handles over the whole catalogue (the workbook and Markdown within 2x).
//   build/bin/bench-report [repeats] [writer]
#include "app_localizations.h"
#include "bench_measure.h"
#include "report_file.h"
#include "report_format.h"
#include "site_asset.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

using namespace tarnwick;

namespace {

// Handles of about a full scan each, results in a shuffled (arrival-like) order per handle and
// the verdict mix of a typical scan.
std::vector<ScanResult> makeResults(const SiteCatalog& catalog, std::size_t count) {
    std::mt19937 random(42);
    std::vector<ScanResult> results;
    results.reserve(count);
    const TimePoint start = nowMicros();
    for (int h = 0; results.size() < count; ++h) {
        const QString handle = QStringLiteral("handle_%1").arg(h);
        SiteList sites = catalog.sites;
        std::shuffle(sites.begin(), sites.end(), random);
        for (const SitePtr& site : sites) {
            if (results.size() == count) {
                break;
            }
            ScanResult r;
            r.handle = handle;
            r.site = site;
            const int roll = int(random() % 100);
            r.verdict = roll < 10   ? Verdict::found
                        : roll < 80 ? Verdict::notFound
                        : roll < 88 ? Verdict::blocked
                        : roll < 93 ? Verdict::unclear
                        : roll < 96 ? Verdict::skipped
                                    : Verdict::failed;
            r.rule = DetectionRule::claimedStatus;
            if (r.verdict != Verdict::skipped && r.verdict != Verdict::failed) {
                r.code = 200;
            }
            r.checkedAt = start + std::chrono::microseconds(random() % 20000000);
            r.elapsed = std::chrono::microseconds(random() % 3000000);
            results.push_back(std::move(r));
        }
        for (const SitePtr& site : catalog.manualSites()) {
            if (results.size() < count) {
                results.push_back(manualRow(handle, site, start));
            }
        }
    }
    return results;
}

struct Timing {
    double wall = 1e300;  // ms, best run
    double cpu = 1e300;   // ms of the process's processor time (user and system), best run
};

// The best of several runs; the output's size keeps the work from being optimised away. The
// processor time is the steadier figure on a busy machine.
Timing bestOf(int repeats, const std::function<qint64()>& write, qint64& size) {
    Timing best;
    for (int i = 0; i < repeats; ++i) {
        const double c0 = bench::processCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        size = write();
        const auto t1 = std::chrono::steady_clock::now();
        const double c1 = bench::processCpuMs();
        best.wall = std::min(best.wall, std::chrono::duration<double, std::milli>(t1 - t0).count());
        best.cpu = std::min(best.cpu, c1 - c0);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    qunsetenv("TARNWICK_SITES");
    const SiteCatalog catalog = loadCatalog();
    const QString generated = Report::timestamp(nowMicros());
    std::printf("catalogue: %zu sites, %zu manual; best of %d runs\n", catalog.sites.size(),
                catalog.manualSites().size(), repeats);

    const std::vector<ScanResult> small = makeResults(catalog, 10000);
    const std::vector<ScanResult> large = makeResults(catalog, 100000);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const HtmlReportTexts texts = ReportTexts().html();
    // Writes the report file and answers its size.
    const auto file = [&](ExportFormat format, const std::vector<ScanResult>& results) {
        const QString path = dir.filePath(QStringLiteral("report.") + exportExtension(format));
        if (writeReportFile(path, format, results, catalog, generated, texts)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            std::exit(1);
        }
        return QFileInfo(path).size();
    };
    struct Writer {
        const char* name;
        std::function<qint64(const std::vector<ScanResult>&)> write;
    };
    std::vector<Writer> writers;
    for (const ReportFormat& row : reportFormats) {
        const ExportFormat format = row.format;
        writers.push_back({row.name, [&, format](const auto& r) { return file(format, r); }});
    }
    writers.push_back(
        {"sortedFor", [&](const auto& r) { return qint64(Report::sortedFor(r, catalog).size()); }});
    std::printf("%-10s %10s %10s %7s %10s %10s %7s %12s\n", "writer", "10k ms", "100k ms", "ratio",
                "10k cpu", "100k cpu", "ratio", "100k bytes");
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (const Writer& writer : writers) {
        if (!only.isEmpty() && only != QLatin1String(writer.name)) {
            continue;
        }
        qint64 smallSize = 0;
        qint64 largeSize = 0;
        const Timing a = bestOf(
            repeats, [&] { return writer.write(small); }, smallSize);
        const Timing b = bestOf(
            repeats, [&] { return writer.write(large); }, largeSize);
        std::printf("%-10s %10.1f %10.1f %6.2fx %10.1f %10.1f %6.2fx %12lld  (target <= 11x)\n",
                    writer.name, a.wall, b.wall, b.wall / a.wall, a.cpu, b.cpu, b.cpu / a.cpu,
                    static_cast<long long>(largeSize));
    }

    // A batch of 200 handles, each over every site and the manual rows.
    const std::size_t perHandle = catalog.sites.size() + catalog.manualSites().size();
    const std::vector<ScanResult> batch = makeResults(catalog, 200 * perHandle);
    std::printf("\n200 handles x %zu sites (%zu results)\n%-10s %10s %10s %10s %12s\n",
                catalog.sites.size(), batch.size(), "writer", "ms", "cpu ms", "cpu/json", "bytes");
    // The JSON report first: the others are measured against it.
    std::vector<ExportFormat> order = {ExportFormat::json};
    for (const ExportFormat format : allExportFormats) {
        if (format != ExportFormat::json &&
            (only.isEmpty() || only == QLatin1String(reportFormat(format).name))) {
            order.push_back(format);
        }
    }
    double jsonCpu = 0;
    for (const ExportFormat format : order) {
        qint64 size = 0;
        const Timing t = bestOf(
            repeats, [&] { return file(format, batch); }, size);
        if (format == ExportFormat::json) {
            jsonCpu = t.cpu;
        }
        const bool bounded = format == ExportFormat::xlsx || format == ExportFormat::markdown;
        std::printf("%-10s %10.1f %10.1f %9.2fx %12lld%s\n", reportFormat(format).name, t.wall,
                    t.cpu, t.cpu / jsonCpu, static_cast<long long>(size),
                    bounded ? "  (target <= 2x)" : "");
    }
    return 0;
}
