// The desktop state with a large batch: 200 handles over 400 sites (80,000 results), fed
// through the real queue by streams that answer at once. Prints the process's peak memory and
// the cost of the views that every redraw asks for, beside the cost of merely copying the same
// rows (the floor any view that hands out a fresh list has to pay).
//
//   bench-state [handles] [sites] [repeats]

#include "app_state.h"
#include "bench_measure.h"
#include "scanner.h"
#include "settings.h"
#include "site.h"
#include "support/state_views.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace tarnwick;

namespace {

// The kernel reports KiB, so 153600 prints as the 150.0 MiB of the target. A figure that could not
// be read arrives as -1 and prints as -0.0.
double mib(long kib) {
    return double(kib) / 1024.0;
}

// Sites are dealt out to the categories in turn, so 400 sites put 34 in each of cat0 to cat3 and
// 33 in each of the other eight. The category text of a site has to match an id made in the first
// loop.
SiteCatalog bigCatalog(int siteCount) {
    SiteCatalog catalog;
    const int categories = 12;
    for (int c = 0; c < categories; ++c) {
        catalog.categories.push_back({QStringLiteral("cat%1").arg(c),
                                      QStringLiteral("Category %1").arg(c),
                                      {{QStringLiteral("zh"), QStringLiteral("类别 %1").arg(c)}}});
    }
    for (int i = 0; i < siteCount; ++i) {
        Site::Init init;
        init.id = QStringLiteral("site%1").arg(i);
        init.name = QStringLiteral("Example Site %1").arg(i);
        init.category = QStringLiteral("cat%1").arg(i % categories);
        // Sites 0, 9, 18 and so on are core: 45 out of 400.
        init.core = i % 9 == 0;
        init.url = QStringLiteral("https://site%1.example/{}").arg(i);
        catalog.sites.push_back(std::make_shared<const Site>(std::move(init)));
    }
    return catalog;
}

// A realistic mix: mostly absent, some present, a few blocked, unclear or failed.
ScanResult rowFor(const QString& handle, const SitePtr& site, int i) {
    ScanResult result;
    result.handle = handle;
    result.site = site;
    result.checkedAt = nowMicros();
    // An invented duration between 150,000 and 150,999 µs; nothing waits for it.
    result.elapsed = std::chrono::microseconds(150'000 + i % 1000);
    // Of twenty consecutive values of i, one each is found, blocked, failed and unclear, and
    // sixteen are not found. A handle with 400 sites therefore gets 20 rows of each of the first
    // four kinds and 320 absent ones.
    const int pick = i % 20;
    if (pick == 0) {
        result.verdict = Verdict::found;
        result.rule = DetectionRule::claimedStatus;
        result.code = 200;
    } else if (pick == 1) {
        result.verdict = Verdict::blocked;
        result.rule = DetectionRule::browserCheck;
        result.code = 403;
    } else if (pick == 2) {
        result.verdict = Verdict::failed;
        result.rule = DetectionRule::timeout;
        result.detail = QStringLiteral("no answer within 12 s");
    } else if (pick == 3) {
        result.verdict = Verdict::unclear;
        result.rule = DetectionRule::serverError;
        result.code = 503;
    } else {
        result.verdict = Verdict::notFound;
        result.rule = DetectionRule::missingStatus;
        result.code = 404;
    }
    return result;
}

// Answers every site inside listen(), then closes.
class InstantStream : public ScanStream {
public:
    InstantStream(QString handle, SiteList sites)
        : _handle(std::move(handle)), _sites(std::move(sites)) {}
    // Everything happens on the caller's stack and the callbacks are not kept. A cancel() during
    // the run can thus only come from inside onResult, which is why the flag is tested before each
    // row and again before onDone.
    void listen(ResultCallback onResult, DoneCallback onDone) override {
        for (std::size_t i = 0; i < _sites.size() && !_cancelled; ++i) {
            // The handle's length shifts the mix: "handle_000" has 10 characters, so site 0 gets i
            // = 10 (not found) and the first found row is site 10.
            onResult(rowFor(_handle, _sites[i], int(i) + _handle.size()));
        }
        if (!_cancelled) {
            onDone();
        }
    }
    void cancel() override { _cancelled = true; }

private:
    QString _handle;
    SiteList _sites;
    bool _cancelled = false;
};

// Median microseconds of `repeats` calls of fn.
template <typename Fn>
double medianMicros(int repeats, Fn fn) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

// The rows the tests compare with, copied as a screen walks them with the visible test.
using test::allResultsOf;
using test::visibleResultsOf;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int handles = argc > 1 ? std::atoi(argv[1]) : 200;
    const int siteCount = argc > 2 ? std::atoi(argv[2]) : 400;
    const int repeats = argc > 3 ? std::atoi(argv[3]) : 31;

    // The home directory is replaced and the inherited variables are cleared before
    // Settings::load(), so that no path derived from them leads to the user's own files. Being
    // declared before the settings and the state, the directory is removed only after both are
    // destroyed.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("TARNWICK_PROFILE");
    const std::unique_ptr<Settings> settings = Settings::load();
    const SiteCatalog catalog = bigCatalog(siteCount);
    // Taken with the catalogue and settings already loaded but no AppState yet, so their memory
    // counts towards the starting figure.
    const long baseline = bench::statusKiB("VmRSS");

    AppState state(catalog, *settings, nullptr,
                   BatchRun::ScanFunction([](const QString& handle, SiteList sites) {
                       return std::make_shared<InstantStream>(handle, std::move(sites));
                   }));
    long notifications = 0;
    state.addListener([&](const StateChange&) { ++notifications; });
    QStringList names;
    for (int i = 0; i < handles; ++i) {
        // Padding to three digits (7 becomes handle_007) keeps names up to 999 equally long, so
        // rowFor deals each of these handles the same pattern.
        names << QStringLiteral("handle_%1").arg(i, 3, 10, QLatin1Char('0'));
    }
    state.queue().addHandles(names.join(QLatin1Char(',')));

    const auto fillStart = std::chrono::steady_clock::now();
    state.queue().scanQueue();
    // The streams answer at once, but the queue's own progress may need turns of the event loop,
    // so events are pumped until it reports the end. The fill time includes those turns.
    while (state.queue().scanning()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const double fillMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - fillStart)
            .count();
    // Counted from the rows the state really holds, not computed as handles times sites.
    const std::size_t total = allResultsOf(state).size();

    // The floor: one plain copy of every row into a fresh list.
    std::vector<ScanResult> flat = allResultsOf(state);
    // The copy is destroyed inside the lambda, so its release is timed too, as it is for the lists
    // of the views below. The size check also gives the copy a visible use.
    const double copyUs = medianMicros(repeats, [&] {
        std::vector<ScanResult> copy(flat.begin(), flat.end());
        if (copy.size() != total)
            std::abort();
    });

    // Adding selected the first handle; the heaviest view is the one over every handle.
    state.selection().selectHandle(std::nullopt);
    // Collects a number from every timed view call and is printed at the end, so the optimiser
    // cannot drop the calls as unused.
    std::size_t sink = 0;
    const std::size_t allRows = visibleResultsOf(state).size();
    const double allUs = medianMicros(repeats, [&] { sink += visibleResultsOf(state).size(); });
    state.selection().setResultFilter(ResultFilter::issues);
    // The query differs in case from the generated names, such as "Example Site 1", and starts
    // with a space, so the figure includes the cost of matching such input.
    state.selection().setSiteQuery(QStringLiteral(" SITE 1"));
    const std::size_t filteredRows = visibleResultsOf(state).size();
    const double filteredUs =
        medianMicros(repeats, [&] { sink += visibleResultsOf(state).size(); });
    // Filter and query are undone first, so that the next figure measures the handle selection
    // alone. With 200 handles the one chosen is handle_100, from the middle of the batch.
    state.selection().setResultFilter(ResultFilter::all);
    state.selection().setSiteQuery(QString());
    state.selection().selectHandle(names.value(handles / 2));
    const std::size_t selectedRows = visibleResultsOf(state).size();
    const double selectedUs =
        medianMicros(repeats, [&] { sink += visibleResultsOf(state).size(); });
    // The two counts below are taken over the whole batch again, with no filter or query left.
    state.selection().selectHandle(std::nullopt);
    const double issuesUs =
        medianMicros(repeats, [&] { sink += std::size_t(state.selection().issueCount()); });
    const double summaryUs =
        medianMicros(repeats, [&] { sink += std::size_t(state.selection().summary().total); });
    flat.clear();
    flat.shrink_to_fit();

    // The high-water mark covers the process's whole life, so it includes the lists copied while
    // measuring as well as the state itself.
    const long peak = bench::statusKiB("VmHWM");
    std::printf(
        "state batch: %d handles x %d sites = %zu results, filled in %.0f ms (%ld notifications)\n",
        handles, siteCount, total, fillMs, notifications);
    std::printf("peak memory (VmHWM) %.1f MiB; before the batch %.1f MiB; target < 150 MiB\n",
                mib(peak), mib(baseline));
    // Times are held in microseconds and printed in milliseconds. Each ratio divides by the plain
    // copy: a view of 3000 µs beside a copy of 2000 µs prints 1.50x.
    std::printf("plain copy of all rows          %8.2f ms  (1.00x)\n", copyUs / 1000);
    std::printf("visibleResults, no filter       %8.2f ms  (%.2fx)  %zu rows\n", allUs / 1000,
                allUs / copyUs, allRows);
    std::printf("visibleResults, issues + query  %8.2f ms  (%.2fx)  %zu rows\n", filteredUs / 1000,
                filteredUs / copyUs, filteredRows);
    std::printf("visibleResults, one handle      %8.2f ms  (%.2fx)  %zu rows\n", selectedUs / 1000,
                selectedUs / copyUs, selectedRows);
    std::printf("issueCount                      %8.2f ms  (%.2fx)\n", issuesUs / 1000,
                issuesUs / copyUs);
    std::printf("summary (all handles)           %8.2f ms  (%.2fx)\n", summaryUs / 1000,
                summaryUs / copyUs);
    std::printf("(median of %d calls each; one frame at 60 Hz is 16.7 ms) [%zu]\n", repeats, sink);
    return 0;
}
