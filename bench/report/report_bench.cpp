// Time of each report writer on 10,000 and 100,000 results of the built-in catalogue, side by
// side in one run, and how the time grows with ten times the results.
//   build/bin/bench-report [repeats] [writer]
#include "app_localizations.h"
#include "report.h"
#include "site_asset.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// The best of several runs, in milliseconds; the output's size keeps the work from being
// optimised away.
double bestOf(int repeats, const std::function<QString()>& write, qsizetype& size) {
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const QString text = write();
        const auto t1 = std::chrono::steady_clock::now();
        size = text.size();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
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
    struct Writer {
        const char* name;
        std::function<QString(const std::vector<ScanResult>&)> write;
    };
    const std::vector<Writer> writers = {
        {"csv", [&](const auto& r) { return Report::csv(r); }},
        {"json", [&](const auto& r) { return Report::json(r, catalog, generated); }},
        {"html",
         [&](const auto& r) {
             return Report::html(r, catalog, generated, L::en().report().html());
         }},
        {"sortedFor",
         [&](const auto& r) { return QString::number(Report::sortedFor(r, catalog).size()); }},
    };
    std::printf("%-10s %12s %12s %8s %14s\n", "writer", "10k ms", "100k ms", "ratio", "100k chars");
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (const Writer& writer : writers) {
        if (!only.isEmpty() && only != QLatin1String(writer.name)) {
            continue;
        }
        qsizetype smallSize = 0;
        qsizetype largeSize = 0;
        const double a = bestOf(
            repeats, [&] { return writer.write(small); }, smallSize);
        const double b = bestOf(
            repeats, [&] { return writer.write(large); }, largeSize);
        std::printf("%-10s %12.1f %12.1f %7.2fx %14lld   (target < 12x)\n", writer.name, a, b,
                    b / a, static_cast<long long>(largeSize));
    }
    return 0;
}
