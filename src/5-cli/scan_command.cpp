#include "scan_command.h"

#include "atomic_file.h"
#include "batch_scan.h"
#include "cli_proxy.h"
#include "common_options.h"
#include "handles.h"
#include "proxy_check.h"
#include "report_file.h"
#include "report_format.h"
#include "scan_input.h"
#include "scan_rows.h"
#include "scanner.h"
#include "settings.h"
#include "site_health_store.h"
#include "site_selection.h"

#include <QEventLoop>
#include <QFileInfo>

#include <chrono>
#include <exception>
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
        outOption(QStringLiteral("Also write a %1 report").arg(exportExtensionList())),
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
               "--input may be given more than once: the files are read in turn after the\n"
               "handles given as arguments, and a handle repeated anywhere is scanned once.\n"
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
    const QStringList inputs = args.all(QStringLiteral("input"));
    if (args.positionals.isEmpty() && inputs.isEmpty()) {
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
    if (!inputs.isEmpty()) {
        // Arguments first, then each file's handles in turn; repeats are told apart over all.
        const QStringList fromFile = readHandleInputs(inputs, reporter);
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
    requireWorkingProxy(proxy, selection, std::chrono::seconds(timeout));
    const bool addManual = !args.has(QStringLiteral("no-manual")) &&
                           (!narrowsSelection(args) || selection.size() == catalog.sites.size());
    const bool all = args.has(QStringLiteral("all"));
    const bool several = parsed.valid.size() > 1;
    const int selected = int(selection.size());

    // Sites whose rule failed its latest self-check answer "unclear" where it was caught out.
    const QString supportDirectory = Settings::supportDirectory();
    SiteHealthBook health;
    if (!supportDirectory.isEmpty()) {
        QString setAside;
        health = readSiteHealth(siteHealthPath(supportDirectory), &setAside);
        reportSetAside(siteHealthPath(supportDirectory), setAside);
    }
    const SteadyClock::time_point runStart = SteadyClock::now();
    // The seven verdict counts and the rows, over all handles.
    HandleSummary totals;
    std::vector<ScanResult> everything;

    // The handles in order over one pool: the next handles' requests use the slots that the
    // current handle's last, slow sites leave idle. Output stays handle by handle.
    std::vector<ScanResult> results;
    const auto progress = [&] {
        const int collected = int(results.size());
        if (collected % 30 == 0 && collected < selected) {
            reporter.info(QStringLiteral("  %1/%2").arg(collected).arg(selected));
        }
    };
    const auto print = [&](const HandleScanned& scanned) {
        for (const ScanResult& row : scanned.manualRows) {
            results.push_back(row);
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
            record["handle"] = utf8(scanned.handle);
            record["sites"] = summary.total;
            record["scanned"] = selected;
            record["checked"] = checked;
            putCounts(record, summary);
            record["elapsedMs"] = millis(scanned.elapsed);
            reporter.emit(record);
        } else {
            if (several) {
                reporter.out(QString());
            }
            reporter.out(
                QString::fromUtf8("@%1 — %2 found, %3 not found · %4 checked, %5 rows · %6")
                    .arg(scanned.handle)
                    .arg(summary.count(Verdict::found))
                    .arg(summary.count(Verdict::notFound))
                    .arg(checked)
                    .arg(summary.total)
                    .arg(shortDuration(scanned.elapsed)));
            printRows(reporter, results, all);
        }
        // A handle's output is complete: let a reader of a pipe see it now.
        flushStandardOutput();
        totals += summary;
        results.clear();
    };

    BatchScanOptions options;
    options.open =
        pooledScans(Scanner(concurrency, std::chrono::seconds(timeout), proxy), selection);
    options.manualRowsFrom = addManual ? &catalog : nullptr;
    options.health = [&health]() -> const SiteHealthBook& { return health; };
    QEventLoop loop;
    bool ended = false;
    std::exception_ptr failure;
    std::shared_ptr<BatchScan> scan;
    // A failure while printing ends the batch; it is thrown again once the loop has returned.
    const auto guarded = [&](auto step) {
        if (failure) {
            return;
        }
        try {
            step();
        } catch (...) {
            failure = std::current_exception();
            scan->cancel();
            ended = true;
            loop.quit();
        }
    };
    BatchScanEvents events;
    events.started = [&](const QString& handle, std::vector<ScanResult> early) {
        guarded([&] {
            reporter.info(
                QStringLiteral("Scanning @%1 against %2 sites").arg(handle).arg(selected) +
                QChar(0x2026));
            results.reserve(selection.size() + catalog.manualSites().size());
            // What arrived before its turn counts towards its progress now.
            for (ScanResult& result : early) {
                results.push_back(std::move(result));
                progress();
            }
        });
    };
    events.result = [&](ScanResult result) {
        guarded([&] {
            results.push_back(std::move(result));
            progress();
        });
    };
    events.finished = [&](HandleScanned scanned) { guarded([&] { print(scanned); }); };
    events.ended = [&] {
        ended = true;
        loop.quit();
    };
    scan = BatchScan::create(std::move(options), std::move(events));
    for (const QString& handle : parsed.valid) {
        scan->add(handle);
    }
    scan->start();
    if (!ended) {
        loop.exec();
    }
    if (failure) {
        std::rethrow_exception(failure);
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
