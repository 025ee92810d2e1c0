// The scan engine on a fake internet, side by side with curl in one run.
//
//   bench_engine all [--count 400] [--large 4000] [--concurrency 12]
//       starts bench_fake_internet, then measures in child processes:
//       the engine over the first --count sites, curl --parallel over the same requests, and
//       the engine over --large sites; prints the figures and their ratios.
//   bench_engine scan --catalog sites.json --count N [--concurrency 12]
//       one scan of the handle "bench"; prints "key value" lines.
//   bench_engine batch --catalog sites.json --count N --handles H [--concurrency 12]
//                      [--timeout 5] [--sequential]
//       a batch of H handles over N sites, taken in turn as the window and the command line
//       take them (or strictly one after another with --sequential); prints "key value" lines.
//
//   bench_engine catalogue-case --catalog assets/sites.json [--concurrency 12]
//                               [--program libexec/tarnwick/tarnwick]
//       a scan of every site of that catalogue, each with its own rule, texts, pattern and
//       request, on the fake internet (hosts moved to loopback, answers drawn per rule), against
//       the schedule below; with --program, the same scan by the program's command line too.
//
// The batch case of `all` serves --batch-sites sites of which --stall-percent never answer, and
// compares the batch's wall time with the pooled reference: every request of every handle
// list-scheduled on one pool of --concurrency slots, one request per host at a time.

#include "batch_scan.h"
#include "scanner.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <queue>
#include <set>

using namespace tarnwick;

namespace {

double cpuSeconds(const rusage& u) {
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
           u.ru_stime.tv_usec / 1e6;
}

int runScan(const QString& catalogPath, int count, int concurrency) {
    QFile file(catalogPath);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(catalogPath));
        return 4;
    }
    const SiteCatalog catalog = SiteCatalog::decode(file.readAll());
    SiteList sites(catalog.sites.begin(),
                   catalog.sites.begin() + std::min<std::size_t>(count, catalog.sites.size()));

    Scanner scanner(concurrency, std::chrono::seconds(12));
    std::map<QString, int> verdicts;
    QStringList verdictList;
    int results = 0;
    // The probes' own time, from their start to their result.
    std::chrono::microseconds probing{0};
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer wall;
    wall.start();
    auto stream = scanner.scan("bench", sites);
    stream->listen(
        [&](ScanResult r) {
            ++results;
            ++verdicts[verdictName(r.verdict)];
            probing += r.elapsed;
        },
        [&] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    const double wallSeconds = wall.nsecsElapsed() / 1e9;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    std::printf("sites %zu\nresults %d\nwall_s %.4f\ncpu_s %.4f\nmaxrss_kib %ld\n", sites.size(),
                results, wallSeconds, cpuSeconds(after) - cpuSeconds(before), after.ru_maxrss);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    std::printf("user_s %.4f\nsys_s %.4f\nprobing_s %.4f\n",
                seconds(after.ru_utime) - seconds(before.ru_utime),
                seconds(after.ru_stime) - seconds(before.ru_stime), probing.count() / 1e6);
    for (const auto& [name, n] : verdicts) {
        std::printf("verdict_%s %d\n", qPrintable(name), n);
    }
    return 0;
}

struct PlanRow {
    QString url;
    QStringList methods;
    bool follow = true;
    int latencyMs = 0;
    QString expected;
    bool stalls = false;
    bool limits = false;
    // Sites on one host are asked one at a time.
    QString host;
};

std::vector<PlanRow> readPlan(const QString& path) {
    std::vector<PlanRow> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return rows;
    }
    file.readLine();
    while (!file.atEnd()) {
        const auto cols = QString::fromUtf8(file.readLine()).trimmed().split('\t');
        if (cols.size() < 7) {
            continue;
        }
        // No method: the handle does not fit the site's pattern and nothing is sent.
        rows.push_back({cols[0], cols[2].split(',', Qt::SkipEmptyParts), cols[3] == "1",
                        cols[4].toInt(), cols[6], cols.value(7) == "1", cols.value(8) == "1",
                        cols.value(9, cols[0])});
    }
    return rows;
}

// Handles in turn through the engine's batch scan, as the queue and the command line take them
// (with `sequential`, no handle is listened to ahead of its turn). With a plan, the results on
// the sites that ask for a pause are compared with the verdicts the plan expects.
int runBatch(const QString& catalogPath, int count, int handles, int concurrency, int timeout,
             bool sequential, const QString& planPath) {
    QFile file(catalogPath);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(catalogPath));
        return 4;
    }
    const SiteCatalog catalog = SiteCatalog::decode(file.readAll());
    SiteList sites(catalog.sites.begin(),
                   catalog.sites.begin() + std::min<std::size_t>(count, catalog.sites.size()));
    const std::vector<PlanRow> plan =
        planPath.isEmpty() ? std::vector<PlanRow>{} : readPlan(planPath);
    std::map<QString, const PlanRow*> limited;
    for (std::size_t i = 0; i < plan.size() && i < sites.size(); ++i) {
        if (plan[i].limits) {
            limited[sites[i]->id()] = &plan[i];
        }
    }

    std::map<QString, int> verdicts;
    int results = 0;
    int limitedExact = 0;
    int limitedTotal = 0;
    BatchScanOptions options;
    options.open = pooledScans(Scanner(concurrency, std::chrono::seconds(timeout)), sites);
    options.ahead = sequential ? 0 : kScansAhead;
    BatchScanEvents events;
    const auto count1 = [&](const ScanResult& r) {
        ++results;
        ++verdicts[verdictName(r.verdict)];
        if (r.rule == DetectionRule::rateLimited) {
            ++verdicts[QStringLiteral("rule_rateLimited")];
        }
        const auto it = limited.find(r.site->id());
        if (it != limited.end()) {
            ++limitedTotal;
            limitedExact += verdictName(r.verdict) == it->second->expected ? 1 : 0;
        }
    };
    events.started = [&](const QString&, std::vector<ScanResult> early) {
        for (const ScanResult& r : early) {
            count1(r);
        }
    };
    events.result = [&](ScanResult r) { count1(r); };
    events.ended = [] { QCoreApplication::quit(); };
    const auto batch = BatchScan::create(std::move(options), std::move(events));
    for (int h = 0; h < handles; ++h) {
        batch->add(QStringLiteral("bench%1").arg(h));
    }
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(0, [&] { batch->start(); });
    QCoreApplication::exec();
    const double wallSeconds = wall.nsecsElapsed() / 1e9;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    std::printf("sites %zu\nhandles %d\nresults %d\nwall_s %.4f\ncpu_s %.4f\nmaxrss_kib %ld\n",
                sites.size(), handles, results, wallSeconds, cpuSeconds(after) - cpuSeconds(before),
                after.ru_maxrss);
    std::printf("limited_exact %d\nlimited_total %d\n", limitedExact, limitedTotal);
    for (const auto& [name, n] : verdicts) {
        std::printf("verdict_%s %d\n", qPrintable(name), n);
    }
    return 0;
}

// The sites' latencies list-scheduled on `lanes` in catalogue order: a retried site costs two.
double idealSeconds(const std::vector<PlanRow>& plan, std::size_t count, int lanes) {
    std::priority_queue<double, std::vector<double>, std::greater<>> free;
    for (int i = 0; i < lanes; ++i) {
        free.push(0);
    }
    double end = 0;
    for (std::size_t i = 0; i < std::min(count, plan.size()); ++i) {
        const double start = free.top();
        free.pop();
        const double finish = start + plan[i].latencyMs * plan[i].methods.size() / 1000.0;
        end = std::max(end, finish);
        free.push(finish);
    }
    return end;
}

// The pooled reference of a batch: the requests of `handles` handles over the first `count`
// sites, in handle order and then site order, list-scheduled on `lanes` slots with at most one
// request per host at a time (a request whose host is busy lets the next one go first). A
// retried site costs two latencies; a site that never answers costs the timeout. A site that
// asks for a pause is asked at most once a second: the pauses asked for, without the refusals.
double pooledSeconds(const std::vector<PlanRow>& plan, std::size_t count, int handles, int lanes,
                     double timeout) {
    const std::size_t sites = std::min(count, plan.size());
    std::vector<double> cost(sites);
    for (std::size_t i = 0; i < sites; ++i) {
        cost[i] = plan[i].stalls ? timeout : plan[i].latencyMs * plan[i].methods.size() / 1000.0;
    }
    std::vector<std::size_t> pending;  // site index of every request not started, in order
    for (int h = 0; h < handles; ++h) {
        for (std::size_t i = 0; i < sites; ++i) {
            pending.push_back(i);
        }
    }
    std::map<QString, double> hostFree;
    // Ends of the requests in flight.
    std::priority_queue<double, std::vector<double>, std::greater<>> running;
    double now = 0;
    double end = 0;
    while (!pending.empty()) {
        while (static_cast<int>(running.size()) < lanes) {
            const auto next = std::find_if(pending.begin(), pending.end(), [&](std::size_t site) {
                return hostFree[plan[site].host] <= now;
            });
            if (next == pending.end()) {
                break;
            }
            const double finish = now + cost[*next];
            hostFree[plan[*next].host] = plan[*next].limits ? std::max(finish, now + 1.0) : finish;
            running.push(finish);
            end = std::max(end, finish);
            pending.erase(next);
        }
        if (running.empty()) {
            break;
        }
        now = running.top();
        running.pop();
    }
    return end;
}

struct Measured {
    std::map<QString, QString> values;
    double num(const char* key) const {
        const auto it = values.find(key);
        return it == values.end() ? 0 : it->second.toDouble();
    }
};

// Runs exec in a forked child with its output silenced, and waits for it: the child's wall time,
// processor time, peak resident memory and exit code. exec replaces the child's image.
Measured runSilenced(const std::function<void()>& exec) {
    QElapsedTimer wall;
    wall.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        exec();
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Measured m;
    m.values["wall_s"] = QString::number(wall.nsecsElapsed() / 1e9);
    m.values["cpu_s"] = QString::number(cpuSeconds(usage));
    m.values["maxrss_kib"] = QString::number(usage.ru_maxrss);
    m.values["exit"] = QString::number(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return m;
}

Measured runChildScan(const QString& catalog, int count, int concurrency) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"scan", "--catalog", catalog, "--count", QString::number(count), "--concurrency",
                 QString::number(concurrency)});
    child.waitForFinished(15 * 60 * 1000);
    Measured m;
    for (const auto& line : QString::fromUtf8(child.readAllStandardOutput()).split('\n')) {
        const auto parts = line.split(' ');
        if (parts.size() == 2) {
            m.values[parts[0]] = parts[1];
        }
    }
    return m;
}

Measured runChildBatch(const QString& catalog, int count, int handles, int concurrency, int timeout,
                       bool sequential, const QString& plan = {}) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args = {"batch",
                        "--catalog",
                        catalog,
                        "--count",
                        QString::number(count),
                        "--handles",
                        QString::number(handles),
                        "--concurrency",
                        QString::number(concurrency),
                        "--timeout",
                        QString::number(timeout)};
    if (sequential) {
        args << "--sequential";
    }
    if (!plan.isEmpty()) {
        args << "--plan" << plan;
    }
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(15 * 60 * 1000);
    Measured m;
    for (const auto& line : QString::fromUtf8(child.readAllStandardOutput()).split('\n')) {
        const auto parts = line.split(' ');
        if (parts.size() == 2) {
            m.values[parts[0]] = parts[1];
        }
    }
    return m;
}

// The most requests that overlapped on one site of the fake internet since it was last asked.
int askMaxPerSite(QProcess& fake) {
    fake.write("stats\n");
    while (fake.waitForReadyRead(10000)) {
        while (fake.canReadLine()) {
            const QByteArray line = fake.readLine().trimmed();
            if (line.startsWith("max_per_site ")) {
                return line.mid(13).toInt();
            }
        }
    }
    return -1;
}

// curl over the same requests, with the same headers, limits and parallelism.
Measured runCurl(const std::vector<PlanRow>& plan, std::size_t count, int parallel,
                 const QString& dir) {
    const QString config = QDir(dir).filePath(QStringLiteral("curl-%1.cfg").arg(count));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            return {};
        }
        QTextStream out(&file);
        bool first = true;
        for (std::size_t i = 0; i < std::min(count, plan.size()); ++i) {
            for (const auto& method : plan[i].methods) {
                if (!first) {
                    out << "next\n";
                }
                first = false;
                out << "url = \"" << plan[i].url << "\"\n";
                if (method == "HEAD") {
                    out << "head\n";
                }
                out << "header = \"user-agent: Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) "
                       "AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36\"\n"
                       "header = \"accept: text/html,application/xhtml+xml,application/"
                       "xml;q=0.9,*/*;q=0.8\"\n"
                       "header = \"accept-language: en-US,en;q=0.9\"\n"
                       "header = \"cache-control: no-cache\"\n"
                       "compressed\n"
                       "output = \"/dev/null\"\n"
                       "connect-timeout = 12\n";
                if (plan[i].follow) {
                    out << "location\nmax-redirs = 6\n";
                }
            }
        }
    }
    const QByteArray cfg = config.toLocal8Bit();
    const QByteArray max = QByteArray::number(parallel);
    return runSilenced([&] {
        execlp("curl", "curl", "--silent", "--parallel", "--parallel-max", max.constData(),
               "--config", cfg.constData(), static_cast<char*>(nullptr));
    });
}

// The program's command line scanning the handle over the whole catalogue file, as a person
// runs it: wall time and peak resident memory of the process.
Measured runProgramScan(const QString& program, const QString& catalog, int concurrency) {
    QTemporaryDir home;
    const QByteArray homePath = home.path().toLocal8Bit();
    const QByteArray catalogPath = catalog.toLocal8Bit();
    const QByteArray path = program.toLocal8Bit();
    const QByteArray lanes = QByteArray::number(concurrency);
    return runSilenced([&] {
        setenv("HOME", homePath.constData(), 1);
        setenv("TARNWICK_SITES", catalogPath.constData(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        execl(path.constData(), path.constData(), "--cli", "scan", "bench", "--region", "all",
              "--no-proxy", "--json", "--concurrency", lanes.constData(),
              static_cast<char*>(nullptr));
    });
}

// Every site of a real catalogue on the fake internet, scanned once by the engine (and by the
// program when given), against the schedule that keeps every slot busy and asks each host one
// request at a time.
int runCatalogueCase(const QString& source, int concurrency, const QString& program) {
    QTemporaryDir dir;
    const QString fakePath =
        QDir(QCoreApplication::applicationDirPath()).filePath("bench_fake_internet");
    QProcess fake;
    fake.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fake.start(fakePath, {"--catalog", source, "--dir", dir.path(), "--lifetime", "900"});
    if (!fake.waitForReadyRead(120000) || !fake.readLine().startsWith("ready")) {
        std::fprintf(stderr, "the fake internet did not start\n");
        return 4;
    }
    const auto plan = readPlan(dir.filePath("plan.tsv"));
    const QString catalog = dir.filePath("sites.json");
    const int count = int(plan.size());
    std::map<QString, int> expected;
    std::set<QString> hosts;
    int requests = 0;
    for (const PlanRow& row : plan) {
        ++expected[row.expected];
        hosts.insert(row.host);
        requests += int(row.methods.size());
    }
    std::printf(
        "catalogue benchmark: %d sites of %s on %zu loopback hosts, %d requests, concurrency "
        "%d\n",
        count, qPrintable(QFileInfo(source).fileName()), hosts.size(), requests, concurrency);
    runChildScan(catalog, 24, concurrency);  // the first connections to loopback, warmed
    const Measured engine = runChildScan(catalog, count, concurrency);
    const Measured cli =
        program.isEmpty() ? Measured{} : runProgramScan(program, catalog, concurrency);
    // A plain client's processor time over the same requests.
    const Measured curl = runCurl(plan, plan.size(), concurrency, dir.path());
    fake.closeWriteChannel();
    fake.terminate();
    fake.waitForFinished(5000);

    int mismatches = 0;
    for (const auto& [verdict, n] : expected) {
        mismatches += std::abs(
            n - static_cast<int>(engine.num(qPrintable(QStringLiteral("verdict_") + verdict))));
    }
    const double pooled = pooledSeconds(plan, plan.size(), 1, concurrency, 12);
    const double ideal = idealSeconds(plan, plan.size(), concurrency);
    std::printf("\n%-34s %12s %12s %9s %s\n", "figure", "engine", "reference", "ratio", "target");
    std::printf("%-34s %11.2fs %11.2fs %9.3f %s\n", "wall / ideal schedule, by host",
                engine.num("wall_s"), pooled, engine.num("wall_s") / pooled, "<= 1.02");
    std::printf("%-34s %11.2fs %11.2fs %9.3f %s\n", "wall / ideal schedule, any host",
                engine.num("wall_s"), ideal, engine.num("wall_s") / ideal, "");
    std::printf("%-34s %10.3fms %10.3fms %9.3f %s\n", "CPU per request / curl --parallel",
                engine.num("cpu_s") / requests * 1000, curl.num("cpu_s") / requests * 1000,
                engine.num("cpu_s") / curl.num("cpu_s"), "");
    std::printf("%-34s %9.1fMiB %12s %9s %s\n", "peak RSS, engine's scan",
                engine.num("maxrss_kib") / 1024, "", "", "<= 30 MiB");
    if (!program.isEmpty()) {
        std::printf("%-34s %11.2fs %11.2fs %9.3f %s\n", "wall, command line / by host",
                    cli.num("wall_s"), pooled, cli.num("wall_s") / pooled, "<= 1.02");
        std::printf("%-34s %9.1fMiB %12s %9s %s\n", "peak RSS, command line's scan",
                    cli.num("maxrss_kib") / 1024, "", "", "<= 30 MiB");
    }
    double latencies = 0;
    for (const PlanRow& row : plan) {
        latencies += row.latencyMs * row.methods.size() / 1000.0;
    }
    // Where the slots' time went: waiting for the sites' answers, the rest of each probe
    // (connection, transfer, reading the page), and between probes.
    std::printf(
        "\nslots: %.1fs in all; answers' latency %.1fs, rest of the probes %.1fs, between "
        "probes %.1fs\n",
        engine.num("wall_s") * concurrency, latencies, engine.num("probing_s") - latencies,
        engine.num("wall_s") * concurrency - engine.num("probing_s"));
    std::printf(
        "engine: cpu %.2fs, results %s/%d, verdicts off plan %d", engine.num("cpu_s"),
        qPrintable(engine.values.count("results") ? engine.values.at("results") : QString("?")),
        count, mismatches);
    for (const auto& [verdict, n] : expected) {
        std::printf(", %s %d/%d", qPrintable(verdict),
                    static_cast<int>(engine.num(qPrintable(QStringLiteral("verdict_") + verdict))),
                    n);
    }
    std::printf("\n");
    if (!program.isEmpty()) {
        std::printf("command line: cpu %.2fs, exit %s\n", cli.num("cpu_s"),
                    qPrintable(cli.values.at("exit")));
    }
    return 0;
}

struct BatchCase {
    int sites = 200;
    int handles = 5;
    int timeout = 5;
    double stallPercent = 3;
};

// The batch case on a fake internet of its own, with sites that never answer.
int runBatchCase(const BatchCase& batch, int concurrency) {
    QTemporaryDir dir;
    const QString fakePath =
        QDir(QCoreApplication::applicationDirPath()).filePath("bench_fake_internet");
    QProcess fake;
    fake.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fake.start(fakePath,
               {"--count", QString::number(batch.sites), "--dir", dir.path(), "--lifetime", "900",
                "--stall-percent", QString::number(batch.stallPercent)});
    if (!fake.waitForReadyRead(120000) || !fake.readLine().startsWith("ready")) {
        std::fprintf(stderr, "the fake internet did not start\n");
        return 4;
    }
    const auto plan = readPlan(dir.filePath("plan.tsv"));
    const QString catalog = dir.filePath("sites.json");
    int stalled = 0;
    for (int i = 0; i < batch.sites && i < int(plan.size()); ++i) {
        stalled += plan[std::size_t(i)].stalls ? 1 : 0;
    }
    std::printf("\nbatch: %d handles x %d sites (%d never answer), concurrency %d, timeout %ds\n",
                batch.handles, batch.sites, stalled, concurrency, batch.timeout);
    runChildBatch(catalog, 24, 1, concurrency, batch.timeout, false);
    askMaxPerSite(fake);

    const Measured single =
        runChildBatch(catalog, batch.sites, 1, concurrency, batch.timeout, false);
    const int singlePerSite = askMaxPerSite(fake);
    const Measured overlapped =
        runChildBatch(catalog, batch.sites, batch.handles, concurrency, batch.timeout, false);
    const int batchPerSite = askMaxPerSite(fake);
    const Measured sequential =
        runChildBatch(catalog, batch.sites, batch.handles, concurrency, batch.timeout, true);
    fake.closeWriteChannel();
    fake.terminate();
    fake.waitForFinished(5000);

    const double pooledOne = pooledSeconds(plan, batch.sites, 1, concurrency, batch.timeout);
    const double pooled =
        pooledSeconds(plan, batch.sites, batch.handles, concurrency, batch.timeout);
    const int requests = batch.sites * batch.handles;
    std::printf("\n%-34s %12s %12s %9s %s\n", "figure", "engine", "reference", "ratio", "target");
    std::printf(
        "%-34s %11.2fs %11.2fs %9.3f %s\n",
        qPrintable(
            QStringLiteral("wall, %1 x %2 batch / pooled").arg(batch.handles).arg(batch.sites)),
        overlapped.num("wall_s"), pooled, overlapped.num("wall_s") / pooled, "<= 1.05");
    std::printf("%-34s %11.2fs %11.2fs %9.3f %s\n", "wall, one after another / pooled",
                sequential.num("wall_s"), pooled, sequential.num("wall_s") / pooled, "(before)");
    std::printf("%-34s %11.2fs %11.2fs %9.3f %s\n", "wall, one handle / pooled",
                single.num("wall_s"), pooledOne, single.num("wall_s") / pooledOne, "");
    std::printf("%-34s %10.3fms %10.3fms %9.3f %s\n", "CPU per request, batch / in turn",
                overlapped.num("cpu_s") / requests * 1000,
                sequential.num("cpu_s") / requests * 1000,
                overlapped.num("cpu_s") / sequential.num("cpu_s"), "~1");
    std::printf("%-34s %9.1fMiB %9.1fMiB %9.3f %s\n", "peak RSS, batch / in turn",
                overlapped.num("maxrss_kib") / 1024, sequential.num("maxrss_kib") / 1024,
                overlapped.num("maxrss_kib") / sequential.num("maxrss_kib"), "~1");
    std::printf("%-34s %12d %12s %9s %s\n", "most in flight on one site, batch", batchPerSite, "",
                "", "1");
    std::printf("%-34s %12d %12s %9s %s\n", "most in flight on one site, single", singlePerSite, "",
                "", "1");
    std::printf("\nbatch results %s/%d, in turn %s/%d; failed %s (expected %d)\n",
                qPrintable(overlapped.values.count("results") ? overlapped.values.at("results")
                                                              : QString("?")),
                requests,
                qPrintable(sequential.values.count("results") ? sequential.values.at("results")
                                                              : QString("?")),
                requests, qPrintable(QString::number(overlapped.num("verdict_failed"))),
                stalled * batch.handles);
    return 0;
}

int runAll(int count, int large, int concurrency) {
    QTemporaryDir dir;
    const QString fakePath =
        QDir(QCoreApplication::applicationDirPath()).filePath("bench_fake_internet");
    QProcess fake;
    fake.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fake.start(fakePath, {"--count", QString::number(std::max(count, large)), "--dir", dir.path(),
                          "--lifetime", "900"});
    if (!fake.waitForReadyRead(120000) || !fake.readLine().startsWith("ready")) {
        std::fprintf(stderr, "the fake internet did not start\n");
        return 4;
    }
    const auto plan = readPlan(dir.filePath("plan.tsv"));
    const QString catalog = dir.filePath("sites.json");

    std::printf("engine benchmark: %d and %d sites on loopback, concurrency %d\n", count, large,
                concurrency);
    // A short warm-up so that neither side pays for the first connections to loopback.
    runChildScan(catalog, 24, concurrency);

    const Measured engine = runChildScan(catalog, count, concurrency);
    const Measured curl = runCurl(plan, count, concurrency, dir.path());
    const Measured engineLarge = runChildScan(catalog, large, concurrency);
    fake.closeWriteChannel();
    fake.terminate();
    fake.waitForFinished(5000);

    int mismatches = 0;
    {
        // The engine's verdict counts against what the fake internet was asked to answer.
        std::map<QString, int> expected;
        for (int i = 0; i < count; ++i) {
            ++expected[plan[i].expected];
        }
        for (const auto& [verdict, n] : expected) {
            mismatches += std::abs(
                n - static_cast<int>(engine.num(qPrintable(QStringLiteral("verdict_") + verdict))));
        }
    }
    const double ideal = idealSeconds(plan, count, concurrency);
    const double idealLarge = idealSeconds(plan, large, concurrency);
    const double cpuPerProbe = engine.num("cpu_s") / count * 1000;
    const double curlPerProbe = curl.num("cpu_s") / count * 1000;
    const double cpuPerProbeLarge = engineLarge.num("cpu_s") / large * 1000;

    std::printf("\n%-34s %12s %12s %9s %s\n", "figure", "engine", "reference", "ratio", "target");
    std::printf("%-34s %11.2fs %11.2fs %9.3f %s\n",
                qPrintable(QStringLiteral("wall, %1 sites / ideal schedule").arg(count)),
                engine.num("wall_s"), ideal, engine.num("wall_s") / ideal, "<= 1.05");
    std::printf("%-34s %10.3fms %10.3fms %9.3f %s\n", "CPU per probe / curl --parallel",
                cpuPerProbe, curlPerProbe, cpuPerProbe / curlPerProbe, "<= 1.5");
    std::printf("%-34s %9.1fMiB %12s %9s %s\n",
                qPrintable(QStringLiteral("peak RSS, %1-site scan").arg(count)),
                engine.num("maxrss_kib") / 1024, "", "", "< 40 MiB");
    std::printf("%-34s %10.3fms %10.3fms %9.3f %s\n",
                qPrintable(QStringLiteral("CPU per probe, %1 / %2 sites").arg(large).arg(count)),
                cpuPerProbeLarge, cpuPerProbe, cpuPerProbeLarge / cpuPerProbe, "<= 1.2");
    std::printf("%-34s %11.2fs %11.2fs %9.3f\n",
                qPrintable(QStringLiteral("wall, %1 sites / ideal schedule").arg(large)),
                engineLarge.num("wall_s"), idealLarge, engineLarge.num("wall_s") / idealLarge);
    std::printf(
        "\ncurl: wall %.2fs, exit %s; engine results %s/%d and %s/%d; verdicts off plan: "
        "%d\n",
        curl.num("wall_s"), qPrintable(curl.values.at("exit")),
        qPrintable(engine.values.at("results")), count,
        qPrintable(engineLarge.values.at("results")), large, mismatches);
    std::printf("peak RSS %.1f MiB (%d sites), %.1f MiB (%d sites)\n",
                engine.num("maxrss_kib") / 1024, count, engineLarge.num("maxrss_kib") / 1024,
                large);
    return 0;
}

// The batch case with sites that ask for a pause (429, Retry-After: 1) when asked again within a
// second: how many of their answers come out exact, and the wall time against the pooled
// reference that asks them at most once a second.
int runLimitCase(const BatchCase& batch, int concurrency, double limitPercent) {
    QTemporaryDir dir;
    const QString fakePath =
        QDir(QCoreApplication::applicationDirPath()).filePath("bench_fake_internet");
    QProcess fake;
    fake.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fake.start(fakePath,
               {"--count", QString::number(batch.sites), "--dir", dir.path(), "--lifetime", "900",
                "--stall-percent", QString::number(batch.stallPercent), "--limit-percent",
                QString::number(limitPercent)});
    if (!fake.waitForReadyRead(120000) || !fake.readLine().startsWith("ready")) {
        std::fprintf(stderr, "the fake internet did not start\n");
        return 4;
    }
    const QString planPath = dir.filePath("plan.tsv");
    const auto plan = readPlan(planPath);
    const QString catalog = dir.filePath("sites.json");
    int limited = 0;
    for (int i = 0; i < batch.sites && i < int(plan.size()); ++i) {
        limited += plan[std::size_t(i)].limits ? 1 : 0;
    }
    std::printf(
        "\nbatch with pauses: %d handles x %d sites (%d ask for a pause), concurrency %d, "
        "timeout %ds\n",
        batch.handles, batch.sites, limited, concurrency, batch.timeout);
    const Measured run = runChildBatch(catalog, batch.sites, batch.handles, concurrency,
                                       batch.timeout, false, planPath);
    fake.closeWriteChannel();
    fake.terminate();
    fake.waitForFinished(5000);
    const double pooled =
        pooledSeconds(plan, batch.sites, batch.handles, concurrency, batch.timeout);
    const double exact = run.num("limited_exact");
    const double total = run.num("limited_total");
    std::printf("\n%-34s %12s %12s %9s %s\n", "figure", "engine", "reference", "ratio", "target");
    std::printf("%-34s %11.2fs %11.2fs %9.3f %s\n", "wall, batch with pauses / pooled",
                run.num("wall_s"), pooled, run.num("wall_s") / pooled, "<= 1.15");
    std::printf("%-34s %12.0f %12.0f %9.3f %s\n", "exact answers of pausing sites", exact, total,
                total > 0 ? exact / total : 0.0, ">= 0.99");
    std::printf("%-34s %12.0f\n", "rateLimited results", run.num("verdict_rule_rateLimited"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument("mode",
                                 "all, batch-case, limit-case, catalogue-case, scan or batch");
    parser.addOptions(
        {{"catalog", "catalogue file", "path"},
         {"count", "sites", "n", "400"},
         {"large", "sites of the large run", "n", "4000"},
         {"concurrency", "probes in flight", "n", "12"},
         {"handles", "handles of a batch", "n", "5"},
         {"batch-sites", "sites of the batch case", "n", "200"},
         {"timeout", "seconds per wait of a probe in the batch case", "s", "5"},
         {"stall-percent", "sites of the batch case that never answer", "p", "3"},
         {"limit-percent", "sites of the batch case with pauses that ask for one", "p", "5"},
         {"plan", "batch: the fake internet's plan, to check the pausing sites", "path"},
         {"sequential", "batch: one handle after another"},
         {"program", "catalogue-case: the program whose command line scans too", "path"}});
    parser.process(app);
    const QString mode = parser.positionalArguments().value(0, "all");
    const int count = parser.value("count").toInt();
    const int concurrency = parser.value("concurrency").toInt();
    if (mode == "scan") {
        return runScan(parser.value("catalog"), count, concurrency);
    }
    if (mode == "batch") {
        return runBatch(parser.value("catalog"), count, parser.value("handles").toInt(),
                        concurrency, parser.value("timeout").toInt(), parser.isSet("sequential"),
                        parser.value("plan"));
    }
    if (mode == "catalogue-case") {
        return runCatalogueCase(parser.value("catalog"), concurrency, parser.value("program"));
    }
    BatchCase batch;
    batch.sites = parser.value("batch-sites").toInt();
    batch.handles = parser.value("handles").toInt();
    batch.timeout = parser.value("timeout").toInt();
    batch.stallPercent = parser.value("stall-percent").toDouble();
    const double limitPercent = parser.value("limit-percent").toDouble();
    if (mode == "batch-case") {
        const int plain = runBatchCase(batch, concurrency);
        return plain != 0 ? plain : runLimitCase(batch, concurrency, limitPercent);
    }
    if (mode == "limit-case") {
        return runLimitCase(batch, concurrency, limitPercent);
    }
    const int single = runAll(count, parser.value("large").toInt(), concurrency);
    const int plain = single != 0 ? single : runBatchCase(batch, concurrency);
    return plain != 0 ? plain : runLimitCase(batch, concurrency, limitPercent);
}
