// The scan engine on a fake internet, side by side with curl in one run.
//
//   bench_engine all [--count 400] [--large 4000] [--concurrency 12]
//       starts bench_fake_internet, then measures in child processes:
//       the engine over the first --count sites, curl --parallel over the same requests, and
//       the engine over --large sites; prints the figures and their ratios.
//   bench_engine scan --catalog sites.json --count N [--concurrency 12]
//       one scan of the handle "bench"; prints "key value" lines.

#include "scanner.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer wall;
    wall.start();
    auto stream = scanner.scan("bench", sites);
    stream->listen(
        [&](ScanResult r) {
            ++results;
            ++verdicts[verdictName(r.verdict)];
        },
        [&] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    const double wallSeconds = wall.nsecsElapsed() / 1e9;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    std::printf("sites %zu\nresults %d\nwall_s %.4f\ncpu_s %.4f\nmaxrss_kib %ld\n", sites.size(),
                results, wallSeconds, cpuSeconds(after) - cpuSeconds(before), after.ru_maxrss);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    std::printf("user_s %.4f\nsys_s %.4f\n", seconds(after.ru_utime) - seconds(before.ru_utime),
                seconds(after.ru_stime) - seconds(before.ru_stime));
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
        rows.push_back({cols[0], cols[2].split(','), cols[3] == "1", cols[4].toInt(), cols[6]});
    }
    return rows;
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

struct Measured {
    std::map<QString, QString> values;
    double num(const char* key) const {
        const auto it = values.find(key);
        return it == values.end() ? 0 : it->second.toDouble();
    }
};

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
    QElapsedTimer wall;
    wall.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        const QByteArray cfg = config.toLocal8Bit();
        const QByteArray max = QByteArray::number(parallel);
        execlp("curl", "curl", "--silent", "--parallel", "--parallel-max", max.constData(),
               "--config", cfg.constData(), static_cast<char*>(nullptr));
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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument("mode", "all or scan");
    parser.addOptions({{"catalog", "catalogue file", "path"},
                       {"count", "sites", "n", "400"},
                       {"large", "sites of the large run", "n", "4000"},
                       {"concurrency", "probes in flight", "n", "12"}});
    parser.process(app);
    const QString mode = parser.positionalArguments().value(0, "all");
    const int count = parser.value("count").toInt();
    const int concurrency = parser.value("concurrency").toInt();
    if (mode == "scan") {
        return runScan(parser.value("catalog"), count, concurrency);
    }
    return runAll(count, parser.value("large").toInt(), concurrency);
}
