// The main window's cost, side by side in one run (offscreen platform):
//
//   bench-window                 runs everything below and prints the comparison
//   bench-window first-frames    only the medians of the first two
//   bench-window first-frame     one start: process start to the first painted frame of the
//                                main window over the real catalogue (the parent times it)
//   bench-window empty-frame     the same for an empty QMainWindow: the toolkit's own share
//   bench-window batch window    a 200-handle batch over every site of the catalogue, results
//                                fed by a scripted scan as fast as the loop takes them, with
//                                the main window showing all handles
//   bench-window batch headless  the same batch without any window
//   bench-window paste <n>       n handles pasted into the handle field and added with Return,
//                                until the window has painted them (200 and 5,000 are compared)
//
// Each child prints one line of "key=value" figures; the parent prints medians and ratios.

#include "app_state.h"
#include "bench_measure.h"
#include "main_window.h"
#include "screens/rail/batch_rail.h"
#include "screens/shell/shell.h"
#include "settings.h"
#include "site_asset.h"
#include "tarnwick_app.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace tarnwick;

namespace {

constexpr int handleCount = 200;
// Results delivered per turn of the event loop: a fast network's arrivals.
constexpr int burst = 12;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Answers every site of a handle, `burst` results per turn of the loop, then closes.
class ScriptedStream : public ScanStream {
public:
    ScriptedStream(QString handle, SiteList sites)
        : _handle(std::move(handle)), _sites(std::move(sites)) {}

    void listen(ResultCallback result, DoneCallback done) override {
        _onResult = std::move(result);
        _onDone = std::move(done);
        _next();
    }
    void cancel() override { _cancelled = true; }

private:
    void _next() {
        QTimer::singleShot(0, [this, self = shared()] {
            if (_cancelled) {
                return;
            }
            for (int i = 0; i < burst && _index < _sites.size(); ++i, ++_index) {
                ScanResult result;
                result.handle = _handle;
                result.site = _sites[_index];
                // A realistic mix: mostly not found, some found, a few issues.
                const std::size_t k = _index % 20;
                result.verdict = k == 0   ? Verdict::found
                                 : k == 1 ? Verdict::blocked
                                 : k == 2 ? Verdict::failed
                                          : Verdict::notFound;
                result.rule = DetectionRule::claimedStatus;
                result.checkedAt = nowMicros();
                result.code = 404;
                _onResult(result);
            }
            if (_index == _sites.size()) {
                _onDone();
                return;
            }
            _next();
        });
    }
    std::shared_ptr<ScriptedStream> shared() { return _self.lock(); }

public:
    std::weak_ptr<ScriptedStream> _self;

private:
    QString _handle;
    SiteList _sites;
    std::size_t _index = 0;
    ResultCallback _onResult;
    DoneCallback _onDone;
    bool _cancelled = false;
};

BatchRun::ScanFunction scripted() {
    return [](const QString& handle, SiteList sites) -> std::shared_ptr<ScanStream> {
        auto stream = std::make_shared<ScriptedStream>(handle, std::move(sites));
        stream->_self = stream;
        return stream;
    };
}

// Notices the first paint of a widget.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        painted = painted || event->type() == QEvent::Paint;
        return false;
    }
};

// Shows the window and returns once its content has painted for the first time.
void showAndPaint(QMainWindow& window) {
    PaintWatch watch;
    window.centralWidget()->installEventFilter(&watch);
    window.show();
    while (!watch.painted) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The paint event has been handled: the frame is in the backing store.
    std::printf("painted\n");
    std::fflush(stdout);
}

// The program's window start-up over the built-in catalogue, the terms accepted.
int firstFrame(int& argc, char** argv, bool empty) {
    QApplication app(argc, argv);
    if (empty) {
        QMainWindow window;
        window.resize(MainWindow::contentSize);
        window.setCentralWidget(new QWidget);
        showAndPaint(window);
        return 0;
    }
    std::unique_ptr<Settings> settings = Settings::load();
    settings->setAcceptedUse(true);
    const SiteCatalog catalog = loadCatalog();
    TarnwickApp root;
    AppState state(catalog, *settings, nullptr);
    MainWindow window;
    window.setCentralWidget(new Shell(state));
    showAndPaint(window);
    return 0;
}

int batch(int& argc, char** argv, bool withWindow) {
    QApplication app(argc, argv);
    std::unique_ptr<Settings> settings = Settings::load();
    settings->setAcceptedUse(true);
    const SiteCatalog catalog = loadCatalog();
    std::unique_ptr<TarnwickApp> root;
    AppState state(catalog, *settings, nullptr, scripted());
    std::unique_ptr<MainWindow> window;
    Shell* shell = nullptr;
    if (withWindow) {
        root = std::make_unique<TarnwickApp>();
        window = std::make_unique<MainWindow>();
        shell = new Shell(state);
        window->setCentralWidget(shell);
        window->show();
        QCoreApplication::processEvents();
    }
    QStringList handles;
    for (int i = 0; i < handleCount; ++i) {
        handles << QStringLiteral("handle%1").arg(i);
    }
    state.queue().addHandles(handles.join(QLatin1Char(',')));
    // The heaviest view: every handle's rows at once.
    state.selection().selectHandle(std::nullopt);

    // One full redraw of the window now, timed: the frame that arriving results cost.
    double frameMax = 0;
    double frameSum = 0;
    int frames = 0;
    const auto frame = [&] {
        if (!shell) {
            return;
        }
        // CPU time of this thread: other processes on the machine do not count.
        const double t0 = bench::threadCpuMs();
        shell->refresh();
        const double refreshMs = bench::threadCpuMs() - t0;
        window->repaint();
        const double ms = bench::threadCpuMs() - t0;
        std::fprintf(stderr, "frame: refresh %.2f ms, refresh + repaint %.2f ms (cpu)\n", refreshMs,
                     ms);
        frameMax = std::max(frameMax, ms);
        frameSum += ms;
        ++frames;
    };

    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    bool done = false;
    state.queue().scanQueue([&](std::exception_ptr) { done = true; });
    std::size_t nextProbe = 10000;
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        std::size_t total = 0;
        for (const BatchEntry& entry : state.queue().batch()) {
            total += entry.results.size();
        }
        if (total >= nextProbe) {
            frame();
            nextProbe += 10000;
        }
    }
    const double cpu = cpuSeconds() - cpu0;
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    frame();
    std::size_t results = 0;
    for (const BatchEntry& entry : state.queue().batch()) {
        results += entry.results.size();
    }
    std::printf(
        "results=%zu cpu=%.3f wall=%.3f peak_mib=%.1f refreshes=%d frame_max_ms=%.2f "
        "frame_mean_ms=%.2f\n",
        results, cpu, seconds, peakMiB(), shell ? shell->refreshCount() : 0, frameMax,
        frames ? frameSum / frames : 0.0);
    std::fflush(stdout);
    if (window) {
        window.reset();
    }
    return 0;
}

// A list of `count` handles pasted into the field and added, timed from the paste to the painted
// window.
int paste(int& argc, char** argv, int count) {
    QApplication app(argc, argv);
    std::unique_ptr<Settings> settings = Settings::load();
    settings->setAcceptedUse(true);
    const SiteCatalog catalog = loadCatalog();
    TarnwickApp root;
    AppState state(catalog, *settings, nullptr);
    MainWindow window;
    auto* shell = new Shell(state);
    window.setCentralWidget(shell);
    showAndPaint(window);
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("handleField"));
    if (field == nullptr) {
        std::fprintf(stderr, "no handle field\n");
        return 1;
    }
    QStringList handles;
    for (int i = 1; i <= count; ++i) {
        handles << QStringLiteral("member%1").arg(i);
    }
    QGuiApplication::clipboard()->setText(handles.join(QStringLiteral(", ")));
    field->setFocus();
    QCoreApplication::processEvents();

    const int refreshes = shell->refreshCount();
    const double cpu0 = bench::threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    QKeyEvent pasteKey(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(field, &pasteKey);
    QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &returnKey);
    // The screens follow the state on their next frame: until then the new rows do not exist.
    while (shell->refreshCount() == refreshes && wall.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    window.repaint();
    const double cpu = bench::threadCpuMs() - cpu0;
    const double ms = double(wall.nsecsElapsed()) / 1e6;
    // Rows beyond the first few hundred are made on later turns of the event loop: how long
    // until every entry has its row, and the longest turn (in CPU time, which a busy machine
    // does not inflate) during which the window did not answer input.
    auto* rail = window.findChild<BatchRail*>();
    double longestTurn = 0;
    while (rail != nullptr && rail->entryRows().size() < count && wall.elapsed() < 120000) {
        const double turn = bench::threadCpuMs();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        longestTurn = std::max(longestTurn, bench::threadCpuMs() - turn);
    }
    window.repaint();
    const double allCpu = bench::threadCpuMs() - cpu0;
    const double allMs = double(wall.nsecsElapsed()) / 1e6;
    std::printf(
        "handles=%d added=%zu cpu_ms=%.1f wall_ms=%.1f rows=%lld all_rows_cpu_ms=%.1f "
        "all_rows_wall_ms=%.1f longest_turn_cpu_ms=%.1f\n",
        count, state.queue().batch().size(), cpu, ms,
        rail ? static_cast<long long>(rail->entryRows().size()) : -1LL, allCpu, allMs, longestTurn);
    std::fflush(stdout);
    return 0;
}

std::map<QString, double> figures(const QString& line) {
    std::map<QString, double> out;
    for (const QString& pair : line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList kv = pair.split(QLatin1Char('='));
        if (kv.size() == 2) {
            out[kv[0]] = kv[1].toDouble();
        }
    }
    return out;
}

// Runs this program with the arguments in a fresh HOME; answers its stdout and the wall time
// from the start of the process to its first line.
std::pair<QString, double> child(const QStringList& args) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("TARNWICK_SITES"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    process.start(QCoreApplication::applicationFilePath(), args);
    process.waitForReadyRead(120000);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    process.waitForFinished(120000);
    out += QString::fromUtf8(process.readAllStandardOutput());
    return {out, ms};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Medians of the first painted frame, the main window against an empty QMainWindow.
void firstFrames() {
    constexpr int runs = 15;
    std::vector<double> shell;
    std::vector<double> empty;
    child({QStringLiteral("first-frame")});  // warm the caches once
    for (int i = 0; i < runs; ++i) {
        shell.push_back(child({QStringLiteral("first-frame")}).second);
        empty.push_back(child({QStringLiteral("empty-frame")}).second);
    }
    std::printf(
        "first frame, median of %d: main window %.1f ms, empty QMainWindow %.1f ms, "
        "ratio %.2f (target: main window < 300 ms)\n",
        runs, median(shell), median(empty), median(shell) / median(empty));
    std::fflush(stdout);
}

int parent(int& argc, char** argv, bool framesOnly) {
    QCoreApplication app(argc, argv);
    firstFrames();
    if (framesOnly) {
        return 0;
    }

    const auto headless =
        figures(child({QStringLiteral("batch"), QStringLiteral("headless")}).first);
    const auto window = figures(child({QStringLiteral("batch"), QStringLiteral("window")}).first);
    const double results = window.at(QStringLiteral("results"));
    std::printf("batch of %d handles, %.0f results, fed %d per loop turn:\n", handleCount, results,
                burst);
    std::printf("  headless: cpu %.2f s (%.1f us/result), wall %.2f s, peak %.0f MiB\n",
                headless.at(QStringLiteral("cpu")),
                headless.at(QStringLiteral("cpu")) / results * 1e6,
                headless.at(QStringLiteral("wall")), headless.at(QStringLiteral("peak_mib")));
    std::printf(
        "  window:   cpu %.2f s (%.1f us/result), wall %.2f s, peak %.0f MiB, "
        "%.0f redraws (%.1f results per redraw)\n",
        window.at(QStringLiteral("cpu")), window.at(QStringLiteral("cpu")) / results * 1e6,
        window.at(QStringLiteral("wall")), window.at(QStringLiteral("peak_mib")),
        window.at(QStringLiteral("refreshes")),
        results / std::max(1.0, window.at(QStringLiteral("refreshes"))));
    std::printf(
        "  window's own cost: %.1f us/result; cpu ratio window/headless %.2f\n",
        (window.at(QStringLiteral("cpu")) - headless.at(QStringLiteral("cpu"))) / results * 1e6,
        window.at(QStringLiteral("cpu")) / headless.at(QStringLiteral("cpu")));
    std::printf(
        "  one full redraw (refresh + repaint of the whole window, CPU time) every 10000 results: "
        "max %.2f ms, mean %.2f ms; one 60 Hz frame is 16.67 ms (ratio %.2f)\n",
        window.at(QStringLiteral("frame_max_ms")), window.at(QStringLiteral("frame_mean_ms")),
        window.at(QStringLiteral("frame_max_ms")) / (1000.0 / 60));
    std::printf("  peak memory with the window: %.0f MiB (target < 200 MiB at 80000 results)\n",
                window.at(QStringLiteral("peak_mib")));

    // Medians of a few runs: one paste is one event, and the machine may be busy.
    std::map<int, std::vector<double>> pasteCpu;
    std::map<int, std::vector<double>> pasteWall;
    std::map<int, std::vector<double>> allRowsCpu;
    std::map<int, std::vector<double>> longestTurn;
    for (int i = 0; i < 3; ++i) {
        for (const int count : {200, 5000}) {
            const auto f = figures(child({QStringLiteral("paste"), QString::number(count)}).first);
            if (f.count(QStringLiteral("added")) == 0 || f.at(QStringLiteral("added")) != count) {
                std::printf("paste of %d handles: not all added\n", count);
                return 1;
            }
            pasteCpu[count].push_back(f.at(QStringLiteral("cpu_ms")));
            pasteWall[count].push_back(f.at(QStringLiteral("wall_ms")));
            allRowsCpu[count].push_back(f.at(QStringLiteral("all_rows_cpu_ms")));
            longestTurn[count].push_back(f.at(QStringLiteral("longest_turn_cpu_ms")));
        }
    }
    std::printf(
        "paste into the handle field, added with Return, to the painted window (median of 3): "
        "200 handles cpu %.0f ms wall %.0f ms; 5000 handles cpu %.0f ms wall %.0f ms; ratio "
        "5000/200 %.1f for 25 times the handles (target: 5000 under 1000 ms)\n",
        median(pasteCpu[200]), median(pasteWall[200]), median(pasteCpu[5000]),
        median(pasteWall[5000]), median(pasteCpu[5000]) / std::max(0.1, median(pasteCpu[200])));
    std::printf(
        "  every row of the 5000 made: cpu %.0f ms; the longest event-loop turn meanwhile "
        "%.0f ms\n",
        median(allRowsCpu[5000]), median(longestTurn[5000]));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString sub = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (mode == QLatin1String("first-frame")) {
        return firstFrame(argc, argv, false);
    }
    if (mode == QLatin1String("empty-frame")) {
        return firstFrame(argc, argv, true);
    }
    if (mode == QLatin1String("paste")) {
        return paste(argc, argv, sub.toInt());
    }
    if (mode == QLatin1String("batch")) {
        return batch(argc, argv, sub == QLatin1String("window"));
    }
    return parent(argc, argv, mode == QLatin1String("first-frames"));
}
