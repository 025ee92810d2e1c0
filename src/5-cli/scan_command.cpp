#include "scan_command.h"

#include "atomic_file.h"
#include "cli_proxy.h"
#include "common_options.h"
#include "handles.h"
#include "manual_rows.h"
#include "proxy_check.h"
#include "report.h"
#include "report_file.h"
#include "scan_input.h"
#include "scan_rows.h"
#include "scanner.h"
#include "settings.h"
#include "site_health_store.h"
#include "site_selection.h"

#include <QEventLoop>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <optional>

#include <nlohmann/json.hpp>

namespace tarnwick {

namespace {

using SteadyClock = std::chrono::steady_clock;

std::chrono::microseconds since(SteadyClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - start);
}

long long millis(std::chrono::microseconds duration) {
    return duration.count() / 1000;
}

// The verdict counts of a summary or of the whole run, in the order both records list them.
void putCounts(nlohmann::ordered_json& record, const HandleSummary& counts) {
    for (const Verdict verdict : allVerdicts) {
        record[traitsOf(verdict).name] = counts.count(verdict);
    }
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

// The option lines of both helps; the defaults are the scanner's.
std::vector<CommandOption> scanOptions() {
    return {
        jsonOption(QStringLiteral("One JSON object per line (results, summary, done)"),
                   QStringLiteral("One JSON object per line")),
        {.name = QStringLiteral("all"),
         .help = QStringLiteral("Print every site, including \"not found\""),
         .summary = QStringLiteral("Print every site, including \"not found\"")},
        coreOption(),
        siteOption(),
        categoryOption(),
        regionOption(),
        timeoutOption(),
        concurrencyOption(QStringLiteral("Parallel requests per handle (default %1, max 32)"),
                          QStringLiteral("Parallel requests per handle, 1 to 32")),
        {.name = QStringLiteral("out"),
         .shortName = QStringLiteral("-o"),
         .valueName = QStringLiteral("file"),
         .help = QStringLiteral("Also write .csv, .json or .html, as the app exports"),
         .summary = QStringLiteral("Also write a .csv, .json or .html report"),
         .kind = ValueKind::reportFile},
        {.name = QStringLiteral("no-manual"),
         .help =
             QStringLiteral("Leave out the by-hand rows of a full scan (X, Facebook, VK, Minds)"),
         .summary = QStringLiteral("Leave out the by-hand rows of a full scan")},
        {.name = QStringLiteral("input"),
         .valueName = QStringLiteral("file"),
         .help = QStringLiteral("Also scan the handles in a file, one a line (- is stdin)"),
         .summary = QStringLiteral("Also scan the handles in a file (- for stdin)"),
         .kind = ValueKind::file},
        proxyOption(QStringLiteral("Send every request through this proxy, as in\n"
                                   "socks5h://127.0.0.1:9050 (Tor) or http://host:3128")),
        noProxyOption(QStringLiteral("Ignore the proxy environment (http_proxy, https_proxy,\n"
                                     "all_proxy)")),
        quietOption(),
        helpOption(QStringLiteral("Show the help of scan")),
    };
}

// One handle's scan, listened to up to a few handles ahead of its turn: what it found so far,
// whether it has ended, and the time from its first request to its last answer.
struct HandleScan {
    std::shared_ptr<ScanStream> stream;
    std::vector<ScanResult> results;
    bool closed = false;
    SteadyClock::time_point listened{};
    std::optional<SteadyClock::time_point> firstRequest;
    SteadyClock::time_point lastAnswer{};

    std::chrono::microseconds elapsed() const {
        return std::chrono::duration_cast<std::chrono::microseconds>(
            lastAnswer - firstRequest.value_or(listened));
    }
};

// Cancels the scans still open when the command leaves early (a failure while printing).
struct OpenScans {
    std::vector<HandleScan> scans;
    ~OpenScans() {
        for (HandleScan& scan : scans) {
            if (scan.stream && !scan.closed) {
                scan.stream->cancel();
            }
        }
    }
};

}  // namespace

ScanCommand::ScanCommand() {
    name = QStringLiteral("scan");
    description = QStringLiteral("Check one or more handles across the catalogue");
    usage = QStringLiteral("<handle>... [options]");
    positional = QStringLiteral("handle");
    options = scanOptions();
    examples = {
        QStringLiteral("tarnwick scan ravelin"),
        QStringLiteral("tarnwick scan ravelin osterby --core"),
        QStringLiteral("tarnwick scan ravelin --site github,gitlab --json"),
        QStringLiteral("tarnwick scan ravelin --category developer --out ravelin.csv"),
    };
    optionsInMainHelp = true;
}

QString ScanCommand::help() const {
    QString exampleLines;
    for (const QString& example : examples) {
        exampleLines += QStringLiteral("  ") + example + QLatin1Char('\n');
    }
    return QString::fromUtf8(
               "tarnwick scan — check one or more handles\n"
               "\n"
               "Usage:\n") +
           QStringLiteral("  tarnwick scan %1\n").arg(usage) +
           QString::fromUtf8(
               "\n"
               "One handle per argument. Commas, semicolons and newlines inside an argument\n"
               "separate several handles; a space does not, so \"Corin Vale\" is rejected as "
               "one\n"
               "invalid handle instead of being cut to \"Corin\".\n"
               "\n"
               "Options:\n") +
           optionLines(options) +
           QString::fromUtf8(
               "\n"
               "The JSON stream has three record types:\n"
               "  "
               "{\"type\":\"result\",\"handle\":\"ravelin\",\"site\":\"GitHub\",\"name\":"
               "\"GitHub\",\n"
               "   \"category\":\"developer\",\"verdict\":\"found\",\"rule\":\"claimedStatus\",\n"
               "   \"url\":\"https://github.com/ravelin\",\"code\":200,\"elapsedMs\":118}\n"
               "  {\"type\":\"summary\",\"handle\":\"ravelin\",\"sites\":184,\"scanned\":180,\n"
               "   \"checked\":176,\"found\":25,\"notFound\":140,\"blocked\":8,\"unclear\":3,\n"
               "   \"skipped\":0,\"failed\":0,\"manual\":4,\"elapsedMs\":12345}\n"
               "  {\"type\":\"done\",\"handles\":1,\"found\":25,...,\"elapsedMs\":12345}\n"
               "\n"
               "Site ids are the names shown by `tarnwick sites` (GitHub, GitLab); --site\n"
               "and --category ignore case.\n"
               "\n"
               "Verdicts: found, notFound, blocked, unclear, skipped, failed, manual. Manual\n"
               "rows are links for a by-hand look at X, Facebook, VK and Minds; they are not\n"
               "requests and are not counted as found, missing or checked.\n"
               "\n"
               "Examples:\n") +
           exampleLines;
}

int ScanCommand::execute(CommandContext& context, const QStringList& rawArgs) const {
    Reporter& reporter = context.reporter;
    const SiteCatalog& catalog = *context.catalog;
    const Args args = parse(rawArgs);
    reporter.json = args.has(QStringLiteral("json"));
    if (args.has(QStringLiteral("quiet"))) {
        reporter.quiet = true;
    }
    if (args.has(QStringLiteral("help"))) {
        reporter.out(help());
        return 0;
    }
    const std::optional<QString> input = args.value(QStringLiteral("input"));
    if (args.positionals.isEmpty() && !input) {
        throw CliError::usage(
            QStringLiteral("use: tarnwick scan <handle>... (see tarnwick scan --help)"));
    }

    HandleParse parsed = parseHandles(args.positionals.join(QLatin1Char('\n')));
    if (!parsed.invalid.isEmpty()) {
        QStringList quoted;
        for (const QString& entry : parsed.invalid) {
            quoted << QLatin1Char('\'') + entry + QLatin1Char('\'');
        }
        throw CliError::usage(QStringLiteral("not a valid handle: ") +
                              quoted.join(QLatin1String(", ")) +
                              QStringLiteral(". Use letters, digits, dot, dash or underscore (one "
                                             "handle per argument; commas separate a batch)."));
    }
    if (input) {
        // Arguments first, then the file's handles; repeats are told apart over both.
        const QStringList fromFile = readHandleInput(*input, reporter);
        parsed = parseHandles((args.positionals + fromFile).join(QLatin1Char('\n')));
    }
    if (parsed.valid.isEmpty()) {
        throw CliError::usage(QStringLiteral("no handle to scan"));
    }
    for (const QString& entry : parsed.repeated) {
        reporter.info(QStringLiteral("note: @") + entry +
                      QStringLiteral(" is repeated and was only scanned once"));
    }

    const SiteList selection = selectSites(catalog, args);
    const int timeout =
        boundedInt(args.value(QStringLiteral("timeout")), QStringLiteral("timeout"), 120);
    const int concurrency =
        boundedInt(args.value(QStringLiteral("concurrency")), QStringLiteral("concurrency"), 32);
    const std::optional<QString> outPath = args.value(QStringLiteral("out"));
    std::optional<ExportFormat> format;
    if (outPath) {
        format = exportFormat(*outPath);
        // A typo in the folder, or a device or pipe in the way, is known now: say so before
        // the scan rather than after it.
        const QString absolute = QFileInfo(*outPath).absoluteFilePath();
        if (const std::optional<QString> problem = fileTargetProblem(absolute)) {
            throw CliError::usage(QStringLiteral("could not write %1: %2").arg(absolute, *problem));
        }
    }
    const ProxySetting proxy = proxyFromArgs(args);
    // One connection through the proxy first: a proxy that does not work is said once, not as
    // a failure on every site.
    requireWorkingProxy(proxy, proxyCheckTarget(*selection.front()), std::chrono::seconds(timeout));
    const bool addManual =
        !args.has(QStringLiteral("no-manual")) &&
        (!narrowsSelection(args) || selection.size() == catalog.sites.size());
    const bool all = args.has(QStringLiteral("all"));
    const bool several = parsed.valid.size() > 1;
    const int selected = int(selection.size());

    // Sites whose rule failed its latest self-check answer "unclear" where it was caught out.
    const QString supportDirectory = Settings::supportDirectory();
    const SiteHealthBook health = supportDirectory.isEmpty()
                                      ? SiteHealthBook{}
                                      : readSiteHealth(siteHealthPath(supportDirectory));
    // One schedule serves all handles: the next handles' requests use the slots that the
    // current handle's last, slow sites leave idle. Output stays handle by handle.
    const ScanPool pool(Scanner(concurrency, std::chrono::seconds(timeout), proxy));
    const SteadyClock::time_point runStart = SteadyClock::now();
    // The seven verdict counts and the rows, over all handles.
    HandleSummary totals;
    std::vector<ScanResult> everything;

    OpenScans open;
    open.scans.resize(std::size_t(parsed.valid.size()));
    std::size_t current = 0;
    QEventLoop loop;
    const auto progress = [&](int collected) {
        if (collected % 30 == 0 && collected < selected) {
            reporter.info(QStringLiteral("  %1/%2").arg(collected).arg(selected));
        }
    };
    const auto listen = [&](std::size_t index) {
        HandleScan& scan = open.scans[index];
        scan.stream = pool.scan(parsed.valid[qsizetype(index)], selection);
        scan.results.reserve(selection.size());
        scan.listened = SteadyClock::now();
        scan.stream->listen(
            [&, index](ScanResult result) {
                HandleScan& scan = open.scans[index];
                const SteadyClock::time_point now = SteadyClock::now();
                const SteadyClock::time_point asked = now - result.elapsed;
                scan.firstRequest = std::min(scan.firstRequest.value_or(asked), asked);
                scan.lastAnswer = now;
                scan.results.push_back(std::move(result));
                if (index == current) {
                    progress(int(scan.results.size()));
                }
            },
            [&, index] {
                HandleScan& scan = open.scans[index];
                scan.closed = true;
                if (scan.results.empty()) {
                    scan.lastAnswer = SteadyClock::now();
                }
                if (index == current) {
                    loop.quit();
                }
            });
    };
    std::size_t listened = 0;

    for (const QString& handle : parsed.valid) {
        reporter.info(QStringLiteral("Scanning @%1 against %2 sites").arg(handle).arg(selected) +
                      QChar(0x2026));
        // This handle and the few after it take part in the schedule, in handle order.
        while (listened < open.scans.size() && listened <= current + std::size_t(kScansAhead)) {
            listen(listened++);
        }
        HandleScan& scan = open.scans[current];
        // What arrived before its turn counts towards its progress now.
        for (int collected = 1; collected <= int(scan.results.size()); ++collected) {
            progress(collected);
        }
        // The stream may have closed already; otherwise wait for it.
        if (!scan.closed) {
            loop.exec();
        }
        std::vector<ScanResult> results = std::move(scan.results);
        scan.results = {};
        const std::chrono::microseconds elapsed = scan.elapsed();
        ++current;

        const TimePoint scanned = nowMicros();
        for (ScanResult& result : results) {
            applySiteHealth(result, health, scanned);
        }
        if (addManual) {
            appendManualRows(results, catalog, handle, nowMicros());
        }
        sortResults(catalog, results);
        const HandleSummary summary = HandleSummary::of(results);
        everything.insert(everything.end(), results.begin(), results.end());
        const int checked = summary.checkable();

        if (reporter.json) {
            for (const ScanResult& result : results) {
                reporter.emit(resultJson(result));
            }
            nlohmann::ordered_json record;
            record["type"] = "summary";
            record["handle"] = utf8(handle);
            record["sites"] = summary.total;
            record["scanned"] = selected;
            record["checked"] = checked;
            putCounts(record, summary);
            record["elapsedMs"] = millis(elapsed);
            reporter.emit(record);
        } else {
            if (several) {
                reporter.out(QString());
            }
            reporter.out(
                QString::fromUtf8("@%1 — %2 found, %3 not found · %4 checked, %5 rows · %6")
                    .arg(handle)
                    .arg(summary.count(Verdict::found))
                    .arg(summary.count(Verdict::notFound))
                    .arg(checked)
                    .arg(summary.total)
                    .arg(shortDuration(elapsed)));
            printRows(reporter, results, all);
        }
        // A handle's output is complete: let a reader of a pipe see it now.
        flushStandardOutput();
        totals += summary;
    }

    std::optional<QString> written;
    if (outPath) {
        written = writeReport(catalog, *outPath, *format, everything);
        reporter.info(QStringLiteral("Wrote ") + *written);
    }

    if (reporter.json) {
        nlohmann::ordered_json record;
        record["type"] = "done";
        record["handles"] = parsed.valid.size();
        record["sites"] = totals.total;
        putCounts(record, totals);
        record["elapsedMs"] = millis(since(runStart));
        if (written) {
            record["file"] = utf8(*written);
        }
        reporter.emit(record);
    } else if (several) {
        reporter.out(QString());
        reporter.out(QString::fromUtf8("Total: %1 found across %2 handles · %3")
                         .arg(totals.count(Verdict::found))
                         .arg(parsed.valid.size())
                         .arg(shortDuration(since(runStart))));
    }
    return totals.count(Verdict::found) >= 1 ? 0 : 1;
}

}  // namespace tarnwick
