// The window with a large batch: 200 handles over 444 sites (80,000 results plus manual rows),
// fed through the real queue by a scripted scan function that answers twelve results per turn
// of the event loop, as twelve requests in flight do. The whole main window is shown (on the
// offscreen platform unless another is chosen), so every figure includes the redraws.
//
// Prints, side by side in one run:
// - time per arriving result: the state's notification with every listener (the table inserts
//   the row in place), and the whole run's wall time per result with the redraws of the frames;
//   against it, what one full layout of all rows costs (what a table that rebuilds per result
//   would pay on every arrival);
// - the re-lay of a filter switch and of a selected-handle switch (state call, the window's
//   redraw, the paint of the rows in view) against one 60 Hz frame;
// - the peak resident memory of the process.
//
//   bench-window-table [handles] [sites] [repeats]

#include "app_state.h"
#include "bench_measure.h"
#include "screens/results/results_model.h"
#include "screens/results/results_table.h"
#include "screens/results/results_view.h"
#include "screens/shell/shell.h"
#include "settings.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

using namespace tarnwick;

namespace {

using Watch = std::chrono::steady_clock;

double ms(Watch::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Fourteen categories, as many as the shipped catalogue, and four platforms checked by hand.
SiteCatalog bigCatalog(int siteCount) {
    SiteCatalog catalog;
    const int categories = 14;
    for (int c = 0; c < categories; ++c) {
        catalog.categories.push_back({QStringLiteral("cat%1").arg(c),
                                      QStringLiteral("Category %1").arg(c),
                                      {{QStringLiteral("zh"), QStringLiteral("类别 %1").arg(c)}}});
    }
    for (int i = 0; i < siteCount; ++i) {
        Site::Init init;
        init.id = QStringLiteral("site%1").arg(i);
        // Names in mixed case and out of order, so that sorting has work to do.
        init.name = (i % 3 ? QStringLiteral("example %1") : QStringLiteral("Example %1"))
                        .arg((i * 7919) % siteCount);
        init.category = QStringLiteral("cat%1").arg(i % categories);
        init.core = i % 9 == 0;
        init.url = QStringLiteral("https://site%1.example/{}").arg(i);
        catalog.sites.push_back(std::make_shared<const Site>(std::move(init)));
    }
    for (int i = 0; i < 4; ++i) {
        ExcludedSite manual;
        manual.name = QStringLiteral("Manual %1").arg(i);
        manual.id = QStringLiteral("manual%1").arg(i);
        manual.url = QStringLiteral("https://manual%1.example/{}").arg(i);
        manual.category = QStringLiteral("cat%1").arg(i);
        catalog.excluded.push_back(manual);
    }
    return catalog;
}

// Mostly absent, some present, a few blocked, unclear, failed or skipped.
ScanResult rowFor(const QString& handle, const SitePtr& site, int i) {
    ScanResult result;
    result.handle = handle;
    result.site = site;
    result.checkedAt = nowMicros();
    result.elapsed = std::chrono::microseconds(150'000 + i % 1000);
    switch (i % 20) {
        case 0:
            result.verdict = Verdict::found;
            result.code = 200;
            break;
        case 1:
            result.verdict = Verdict::blocked;
            result.code = 403;
            break;
        case 2:
            result.verdict = Verdict::failed;
            result.detail = QStringLiteral("no answer within 12 s");
            break;
        case 3:
            result.verdict = Verdict::unclear;
            result.code = 503;
            break;
        case 4:
            result.verdict = Verdict::skipped;
            break;
        default:
            result.verdict = Verdict::notFound;
            result.code = 404;
            break;
    }
    return result;
}

// Answers twelve sites per turn of the event loop, timing each delivery: the state appends the
// result and tells every listener inside the call.
class PacedStream : public ScanStream, public std::enable_shared_from_this<PacedStream> {
public:
    PacedStream(QString handle, SiteList sites, std::vector<double>& deliveries)
        : _handle(std::move(handle)), _sites(std::move(sites)), _deliveries(deliveries) {}

    void listen(ResultCallback onResult, DoneCallback onDone) override {
        _onResult = std::move(onResult);
        _onDone = std::move(onDone);
        _next();
    }
    void cancel() override { _cancelled = true; }

private:
    void _next() {
        QTimer::singleShot(0, [weak = weak_from_this()] {
            const auto self = weak.lock();
            if (!self || self->_cancelled) {
                return;
            }
            for (int n = 0; n < 12 && self->_index < self->_sites.size(); ++n) {
                const std::size_t i = self->_index++;
                ScanResult result =
                    rowFor(self->_handle, self->_sites[i], int(i) + int(self->_handle.size()));
                const auto start = Watch::now();
                self->_onResult(std::move(result));
                self->_deliveries.push_back(ms(Watch::now() - start) * 1000.0);
            }
            if (self->_index == self->_sites.size()) {
                self->_onDone();
            } else {
                self->_next();
            }
        });
    }

    QString _handle;
    SiteList _sites;
    std::vector<double>& _deliveries;
    std::size_t _index = 0;
    bool _cancelled = false;
    ResultCallback _onResult;
    DoneCallback _onDone;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

struct Timing {
    double cpuMs;
    double wallMs;
};

// Medians of `repeats` runs of fn.
template <typename Fn>
Timing median(int repeats, Fn fn) {
    std::vector<double> cpu;
    std::vector<double> wall;
    for (int i = 0; i < repeats; ++i) {
        const auto start = Watch::now();
        const double startCpu = bench::threadCpuMs();
        fn(i);
        cpu.push_back(bench::threadCpuMs() - startCpu);
        wall.push_back(ms(Watch::now() - start));
    }
    return {percentile(cpu, 0.5), percentile(wall, 0.5)};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int handles = argc > 1 ? std::atoi(argv[1]) : 200;
    const int siteCount = argc > 2 ? std::atoi(argv[2]) : 444;
    const int repeats = argc > 3 ? std::atoi(argv[3]) : 21;

    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("TARNWICK_PROFILE");
    const std::unique_ptr<Settings> settings = Settings::load();
    settings->setAcceptedUse(true);
    settings->setLanguage(QStringLiteral("en"));
    const SiteCatalog catalog = bigCatalog(siteCount);

    std::vector<double> deliveries;
    deliveries.reserve(std::size_t(handles) * std::size_t(siteCount));
    AppState state(catalog, *settings, nullptr,
                   BatchRun::ScanFunction([&](const QString& handle, SiteList sites) {
                       return std::make_shared<PacedStream>(handle, std::move(sites), deliveries);
                   }));

    Shell shell(state);
    shell.resize(1200, 750);
    shell.show();
    auto* table = shell.findChild<ResultsTable*>();
    if (!table) {
        std::fprintf(stderr, "bench-window-table: the main window has no results table\n");
        return 1;
    }
    QCoreApplication::processEvents();
    const long baseline = bench::statusKiB("VmRSS");

    QStringList names;
    for (int i = 0; i < handles; ++i) {
        names << QStringLiteral("handle_%1").arg(i, 3, 10, QLatin1Char('0'));
    }
    state.queue().addHandles(names.join(QLatin1Char(',')));
    // Every handle's rows in one list while they arrive: the heaviest table. The queue selects
    // each entry it starts while nothing is selected; the bench chooses all handles again at
    // once, as a user pressing "All handles" would.
    const int keepAll = state.addListener([&state](const StateChange& change) {
        if (change.handleSelection && state.selection().selectedHandle()) {
            state.selection().selectHandle(std::nullopt);
        }
    });
    state.selection().selectHandle(std::nullopt);

    const auto fillStart = Watch::now();
    const double fillCpuStart = bench::threadCpuMs();
    state.queue().scanQueue();
    while (state.queue().scanning()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QCoreApplication::processEvents();
    const double fillWallMs = ms(Watch::now() - fillStart);
    const double fillCpuMs = bench::threadCpuMs() - fillCpuStart;
    state.removeListener(keepAll);
    const int rows = table->model().rowCount();
    const double arrived = double(std::max<std::size_t>(deliveries.size(), 1));

    // What a table that lays every row out again on each arrival would pay per result.
    const Timing rebuild = median(5, [&](int) { table->model().rebuild(); });

    // A switch as the user makes it: the state call (the table lays its rows out at once), then
    // the table's redraw and the paint of the rows in view; beside it the same with the redraw
    // of the whole window (header counts, rail, bottom bar, detail pane).
    const ResultFilter filters[] = {ResultFilter::found, ResultFilter::issues,
                                    ResultFilter::notFound, ResultFilter::all};
    struct Switch {
        const char* name;
        std::function<void(int)> change;
    };
    const std::vector<Switch> switches = {
        {"result filter", [&](int i) { state.selection().setResultFilter(filters[i % 4]); }},
        {"core switch", [&](int i) { state.selection().setCoreOnly(i % 2 == 0); }},
        {"selected handle",
         [&](int i) {
             state.selection().selectHandle(
                 i % 2 == 0 ? std::optional(names.value((i * 37) % handles)) : std::nullopt);
         }},
        {"site query",
         [&](int i) {
             state.selection().setSiteQuery(i % 2 == 0 ? QStringLiteral("example 1") : QString());
         }},
    };
    std::vector<std::pair<Timing, Timing>> relays;
    for (const Switch& item : switches) {
        const Timing tableOnly = median(repeats, [&](int i) {
            item.change(i);
            table->refresh();
            table->view().viewport()->repaint();
        });
        const Timing window = median(repeats, [&](int i) {
            item.change(i);
            shell.refresh();
            shell.repaint();
        });
        relays.emplace_back(tableOnly, window);
        // Back to every handle's rows, unfiltered, for the next switch.
        state.selection().setResultFilter(ResultFilter::all);
        state.selection().setCoreOnly(false);
        state.selection().selectHandle(std::nullopt);
        state.selection().setSiteQuery(QString());
    }

    const long peak = bench::statusKiB("VmHWM");
    const double frameMs = 1000.0 / 60.0;
    std::printf(
        "window table: %d handles x %d sites, %.0f results arrived, %d rows over all "
        "handles\n",
        handles, siteCount, arrived, rows);
    std::printf(
        "per arriving result, the state's notification with every listener (the table "
        "inserts the row): median %.1f us, p99 %.1f us, max %.1f us\n",
        percentile(deliveries, 0.5), percentile(deliveries, 0.99), percentile(deliveries, 1.0));
    std::printf(
        "per arriving result, the whole run with the window's redraws: processor %.1f us, "
        "wall %.1f us (run %.1f s)\n",
        fillCpuMs * 1000.0 / arrived, fillWallMs * 1000.0 / arrived, fillWallMs / 1000.0);
    std::printf(
        "  beside it, one full layout of all %d rows: %.2f ms processor (%.0fx a median "
        "arrival)\n",
        rows, rebuild.cpuMs, rebuild.cpuMs * 1000.0 / std::max(0.001, percentile(deliveries, 0.5)));
    std::printf("re-lay, median of %d, processor and wall ms, against one 60 Hz frame (%.1f ms):\n",
                repeats, frameMs);
    std::printf("  %-16s %-40s %s\n", "", "the table (state call, table, paint)",
                "the whole window redrawn");
    for (std::size_t i = 0; i < switches.size(); ++i) {
        const auto& [tableOnly, window] = relays[i];
        std::printf(
            "  %-16s cpu %6.2f wall %6.2f = %.2f frame     cpu %6.2f wall %6.2f = %.2f "
            "frame\n",
            switches[i].name, tableOnly.cpuMs, tableOnly.wallMs, tableOnly.cpuMs / frameMs,
            window.cpuMs, window.wallMs, window.cpuMs / frameMs);
    }
    std::printf(
        "memory: peak resident %.1f MiB (%.1f MiB with the window shown before the scan); "
        "limit 200 MiB\n",
        double(peak) / 1024.0, double(baseline) / 1024.0);
    return 0;
}
