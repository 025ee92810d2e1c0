/*
 * Checks handles against the selected sites and prints the results as they come. execute() parses
 * the arguments, planScan() turns them into a ScanPlan or throws before the scan starts, and
 * runScan() drives a ScanJob inside a local event loop while its events feed a ScanOutput.
 * Exceptions raised in the events are carried out of the loop and thrown again afterwards. The
 * exit code comes from the totals of all the handles.
 */
#include "scan_command.h"

#include "atomic_file.h"
#include "batch_scan.h"
#include "cli_proxy.h"
#include "common_options.h"
#include "handles.h"
#include "report_file.h"
#include "scan_input.h"
#include "scan_job.h"
#include "scan_output.h"
#include "settings.h"
#include "site_health_store.h"
#include "site_selection.h"

#include <QEventLoop>
#include <QFileInfo>

#include <chrono>
#include <exception>
#include <optional>

namespace tarnwick {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The option lines of both helps; the defaults are the scanner's.
std::vector<CommandOption> scanOptions() {
    // The rows appear in the help in this order. Most come from common_options; the ones written
    // in place are --all, --no-manual and --input.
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

// The handles of the arguments, then of the --input files, each once.
QStringList handlesToScan(const Args& args, const Reporter& reporter) {
    const QStringList inputs = args.all(QStringLiteral("input"));
    if (args.positionals.isEmpty() && inputs.isEmpty()) {
        throw CliError::usage(
            QStringLiteral("use: tarnwick scan <handle>... (see tarnwick scan --help)"));
    }
    // A newline separates handles, so joining with it keeps each argument apart: "ravelin" and
    // "osterby,corin" give three handles. A space does not separate, so "Corin Vale" stays one
    // entry and is refused.
    HandleParse parsed = parseHandles(args.positionals.join(QLatin1Char('\n')));
    // A mistyped argument stops the command here, before any --input file is opened.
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
        // The arguments are parsed again together with the file entries. Parsing the files alone
        // would miss a handle that is given both as an argument and in a file.
        parsed = parseHandles((args.positionals + fromFile).join(QLatin1Char('\n')));
    }
    // Reached for instance when the input files hold no handle at all.
    if (parsed.valid.isEmpty()) {
        throw CliError::usage(QStringLiteral("no handle to scan"));
    }
    for (const QString& entry : parsed.repeated) {
        reporter.info(QStringLiteral("note: @") + entry +
                      QStringLiteral(" is repeated and was only scanned once"));
    }
    return parsed.valid;
}

ScanPlan planScan(const SiteCatalog& catalog, const Args& args, const Reporter& reporter) {
    ScanPlan plan;
    // The steps run in this order and the first to throw decides the message, so a missing handle
    // is reported ahead of a bad site or limit.
    plan.handles = handlesToScan(args, reporter);
    plan.selection = selectSites(catalog, args);
    // The bounds 120 and 32 are also written out in the option texts; change both places together.
    const int timeout =
        boundedInt(args.value(QStringLiteral("timeout")), QStringLiteral("timeout"), 120);
    const int concurrency =
        boundedInt(args.value(QStringLiteral("concurrency")), QStringLiteral("concurrency"), 32);
    // Filled by position: concurrency comes first, then the timeout in seconds.
    plan.limits = {concurrency, std::chrono::seconds(timeout)};
    plan.outPath = args.value(QStringLiteral("out"));
    if (plan.outPath) {
        // The format is set only when --out was given, so look at outPath before using it.
        plan.format = exportFormat(*plan.outPath);
        // A typo in the folder, or a device or pipe in the way, is known now: say so before
        // the scan rather than after it.
        const QString absolute = QFileInfo(*plan.outPath).absoluteFilePath();
        if (const std::optional<QString> problem = fileTargetProblem(absolute)) {
            throw CliError::usage(QStringLiteral("could not write %1: %2").arg(absolute, *problem));
        }
    }
    plan.proxy = proxyFromArgs(args);
    // By-hand rows belong to a full scan. A narrowed selection still counts as full when it holds
    // as many sites as the catalogue: of 180 sites, 180 selected keep the rows and 179 drop them.
    // --no-manual drops them in either case.
    plan.addManual = !args.has(QStringLiteral("no-manual")) &&
                     (!narrowsSelection(args) || plan.selection.size() == catalog.sites.size());
    plan.all = args.has(QStringLiteral("all"));
    return plan;
}

// Sites whose rule failed its latest self-check answer "unclear" where it was caught out.
SiteHealthBook keptSiteHealth() {
    const QString supportDirectory = Settings::supportDirectory();
    SiteHealthBook health;
    // Without a support directory there is nothing to read, and the scan goes on with an empty
    // book.
    if (!supportDirectory.isEmpty()) {
        QString setAside;
        health = readSiteHealth(siteHealthPath(supportDirectory), &setAside);
        reportSetAside(siteHealthPath(supportDirectory), setAside);
    }
    return health;
}

// Runs the scan job to its end. The handles go in order over one pool: the next handles'
// requests use the slots that the current handle's last, slow sites leave idle, while the output
// stays handle by handle. Throws what a step of the output threw, and a CliError (exit 4) when
// the proxy does not work. Answers when the scan began.
SteadyClock::time_point runScan(const SiteCatalog& catalog, const ScanPlan& plan,
                                ScanOutput& output) {
    // The callbacks below hold these locals by reference. They are declared ahead of job because
    // locals are destroyed in reverse order, so this function lets go of the job while they still
    // exist.
    SiteHealthBook health;
    SteadyClock::time_point runStart = SteadyClock::now();
    QEventLoop loop;
    bool ended = false;
    std::exception_ptr failure;
    std::optional<ProxyCheckOutcome> refused;
    std::shared_ptr<ScanJob> job;
    const auto end = [&] {
        // The flag is needed besides quit(), which has no effect on a loop that is not running
        // yet.
        ended = true;
        loop.quit();
    };
    // A failure while printing ends the job; it is thrown again once the loop has returned.
    const auto guarded = [&](auto step) {
        // After the first failure later events are dropped, so the output is not used again and
        // the first exception is the one kept.
        if (failure) {
            return;
        }
        try {
            step();
        } catch (...) {
            // Stored before cancel(), so that events raised by the cancelling are already turned
            // away by the check above. The exception must not travel through Qt's event loop,
            // which is why it is kept and not thrown on. job is still empty where this lambda is
            // written, but create() has set it before start() is called.
            failure = std::current_exception();
            job->cancel();
            end();
        }
    };
    ScanJobSetup setup;
    setup.sites = plan.selection;
    setup.concurrency = plan.limits.concurrency;
    setup.timeout = plan.limits.timeout;
    setup.proxy = plan.proxy;
    // The catalogue is passed by address and not copied, so it has to outlive the job; it belongs
    // to the caller, which waits for this function to return.
    setup.manualRowsFrom = plan.addManual ? &catalog : nullptr;
    // A function that returns a reference, because the book is still empty at this point and is
    // filled in the beginning event. A copy taken here would stay empty.
    setup.health = [&health]() -> const SiteHealthBook& { return health; };
    ScanJobEvents events;
    events.beginning = [&] {
        health = keptSiteHealth();
        // Starts the clock again after the health book has been read, so the elapsed time leaves
        // out the preparation. The value set at the declaration counts only if this event does not
        // come.
        runStart = SteadyClock::now();
    };
    events.refused = [&](const ProxyCheckOutcome& outcome) {
        // Copied, since the outcome is needed after the event that brought it is over. The error
        // itself is thrown below, once the loop has returned.
        refused = outcome;
        end();
    };
    // Not passed through guarded(): the job reports this failure itself, so there is no output
    // step to run and nothing to cancel.
    events.failed = [&](std::exception_ptr thrown) {
        failure = thrown;
        end();
    };
    events.batch.started = [&](const QString& handle, std::vector<ScanResult> early) {
        // The results are moved along and not copied; guarded() runs the step at once, so
        // capturing the parameters by reference is fine.
        guarded([&] { output.started(handle, std::move(early)); });
    };
    events.batch.result = [&](ScanResult result) {
        guarded([&] { output.arrived(std::move(result)); });
    };
    events.batch.finished = [&](HandleScanned scanned) {
        guarded([&] { output.finished(scanned); });
    };
    // The ordinary way out. Every path that ends the run goes through the same lambda, so the loop
    // is left whichever comes first.
    events.batch.ended = end;
    job = ScanJob::create(std::move(setup), std::move(events));
    // All the handles are queued in the plan's order before the start, so the job knows the next
    // one when slots become idle.
    for (const QString& handle : plan.handles) {
        job->add(handle);
    }
    job->start();
    // The job may end while start() is still running. Entering the loop then would wait for a
    // quit() that has already been called.
    if (!ended) {
        loop.exec();
    }
    // A refused proxy is looked at first and ends with exit code 4.
    if (refused) {
        throw CliError(QStringLiteral("proxy"), refused->message(), 4);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return runStart;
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
    // Makes HelpCommand::mainText() print these options under the heading "Scan options:".
    optionsInMainHelp = true;
}

QString ScanCommand::help() const {
    // The same examples appear in the main help, so they are kept once in the constructor and laid
    // out here.
    QString exampleLines;
    for (const QString& example : examples) {
        exampleLines += QStringLiteral("  ") + example + QLatin1Char('\n');
    }
    // Usage, options and examples come from the fields; the record types and verdicts are fixed
    // text and have to follow what the scan output writes.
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
    // Set straight after parsing, before planning and output make use of the reporter.
    reporter.json = args.has(QStringLiteral("json"));
    // Can only switch quiet on; a reporter that is already quiet is left alone.
    if (args.has(QStringLiteral("quiet"))) {
        reporter.quiet = true;
    }
    // Has to precede planScan(), which throws when there is no handle.
    if (args.has(QStringLiteral("help"))) {
        reporter.out(help());
        return 0;
    }
    const ScanPlan plan = planScan(catalog, args, reporter);
    ScanOutput output(catalog, plan, reporter);
    // When the proxy is refused or a step fails, runScan() throws and close() below is not
    // reached, so closing happens only after a run that came to its end.
    const SteadyClock::time_point runStart = runScan(catalog, plan, output);
    output.close(runStart);
    // The count is over all the handles: three handles with a single profile between them give 0,
    // and none at all gives 1. Other exit codes come from what is thrown.
    return output.totals().count(Verdict::found) >= 1 ? 0 : 1;
}

}  // namespace tarnwick
