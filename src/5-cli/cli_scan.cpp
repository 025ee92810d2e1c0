/*
 * Carries out the scan command, from its arguments to the rows, records and report file. The
 * arguments, the input file, the output path and the proxy are checked first and end the command
 * with a CliError, before the first site is scanned. All handles then share one pool: a few are
 * listened to ahead of their turn, callbacks fill one slot for each handle, and a nested event
 * loop waits for the slot whose turn it is. A finished slot is adjusted by site health, sorted,
 * counted and printed, and the totals decide the exit code.
 */
#include "app_localizations.h"
#include "atomic_file.h"
#include "cli.h"
#include "cli_help.h"
#include "cli_proxy.h"
#include "handle_file.h"
#include "handles.h"
#include "manual_rows.h"
#include "proxy_check.h"
#include "report.h"
#include "report_file.h"
#include "scanner.h"
#include "settings.h"
#include "site_health_store.h"
#include "verdicts.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

namespace tarnwick {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the system's time during a run cannot bend the
// duration. Times that are shown or stored as dates come from nowMicros() instead.
std::chrono::microseconds since(SteadyClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - start);
}

// Whole milliseconds, cut and not rounded: 1999 microseconds give 1.
long long millis(std::chrono::microseconds duration) {
    return duration.count() / 1000;
}

// The verdict counts of a summary or of the whole run, in the order both records list them.
void putCounts(nlohmann::ordered_json& record, const HandleSummary& counts) {
    // ordered_json keeps the order of insertion, so the keys come out in the order of allVerdicts.
    // A verdict that did not occur is still written, with its zero.
    for (const Verdict verdict : allVerdicts) {
        record[traitsOf(verdict).name] = counts.count(verdict);
    }
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

// One handle's scan, listened to up to a few handles ahead of its turn: what it found so far,
// whether it has ended, and the time from its first request to its last answer.
struct HandleScan {
    // Null until listen() reaches this handle, which is why OpenScans tests it before cancelling.
    std::shared_ptr<ScanStream> stream;
    std::vector<ScanResult> results;
    bool closed = false;
    SteadyClock::time_point listened{};
    // The earliest start among the answers so far, worked out backwards from each answer's own
    // duration; empty while there is no answer.
    std::optional<SteadyClock::time_point> firstRequest;
    SteadyClock::time_point lastAnswer{};

    // Answers at 300 ms that took 200 and at 500 ms that took 450 were asked for at 100 and 50, so
    // the scan lasted from 50 to 500: 450 ms. Without an answer the time counts from the start of
    // listening. It has a meaning only once the scan has closed.
    std::chrono::microseconds elapsed() const {
        return std::chrono::duration_cast<std::chrono::microseconds>(
            lastAnswer - firstRequest.value_or(listened));
    }
};

// Cancels the scans still open when the command leaves early (a failure while printing).
struct OpenScans {
    std::vector<HandleScan> scans;
    // Runs on a normal return too, where it finds each scan closed and cancels nothing.
    ~OpenScans() {
        for (HandleScan& scan : scans) {
            if (scan.stream && !scan.closed) {
                scan.stream->cancel();
            }
        }
    }
};

}  // namespace

// Returns 0 when at least one profile was found over all handles and 1 when none was; everything
// else that ends the command early is thrown as CliError, apart from the help text, which returns
// 0.
int Cli::_scan(const QStringList& rawArgs) {
    const Args args = Args::parse(
        rawArgs, QStringLiteral("scan"),
        {QStringLiteral("json"), QStringLiteral("quiet"), QStringLiteral("all"),
         QStringLiteral("core"), QStringLiteral("no-manual"), QStringLiteral("help"), kNoProxyFlag},
        {{QStringLiteral("-h"), QStringLiteral("help")},
         {QStringLiteral("-q"), QStringLiteral("quiet")},
         {QStringLiteral("-j"), QStringLiteral("json")},
         {QStringLiteral("-o"), QStringLiteral("out")}},
        {QStringLiteral("site"), QStringLiteral("category"), QStringLiteral("timeout"),
         QStringLiteral("concurrency"), QStringLiteral("out"), kProxyOption,
         QStringLiteral("input")});
    // The json flag is set either way from the parsed arguments, while quiet is only ever switched
    // on, so a value it already had stays.
    _reporter.json = args.has(QStringLiteral("json"));
    if (args.has(QStringLiteral("quiet"))) {
        _reporter.quiet = true;
    }
    if (args.has(QStringLiteral("help"))) {
        _reporter.out(CliHelp::scan());
        return 0;
    }
    const std::optional<QString> input = args.value(QStringLiteral("input"));
    if (args.positionals.isEmpty() && !input) {
        throw CliError::usage(
            QStringLiteral("use: tarnwick scan <handle>... (see tarnwick scan --help)"));
    }

    // A line break between the arguments keeps two of them from running together into one entry.
    // An invalid argument ends the command, whereas invalid entries of an input file are skipped
    // with a warning.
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
        const QStringList fromFile = _readInput(*input);
        // This parse replaces the first one. The arguments have passed the check above and
        // _readInput hands back the file's valid handles, so the invalid list is not looked at
        // again.
        parsed = parseHandles((args.positionals + fromFile).join(QLatin1Char('\n')));
    }
    if (parsed.valid.isEmpty()) {
        throw CliError::usage(QStringLiteral("no handle to scan"));
    }
    for (const QString& entry : parsed.repeated) {
        _reporter.info(QStringLiteral("note: @") + entry +
                       QStringLiteral(" is repeated and was only scanned once"));
    }

    const SiteList selection = _selectSites(args);
    const int timeout =
        _boundedInt(args.value(QStringLiteral("timeout")), QStringLiteral("timeout"), 120);
    const int concurrency =
        _boundedInt(args.value(QStringLiteral("concurrency")), QStringLiteral("concurrency"), 32);
    const std::optional<QString> outPath = args.value(QStringLiteral("out"));
    std::optional<ExportFormat> format;
    if (outPath) {
        format = _exportFormat(*outPath);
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
    // The selection is drawn from the catalogue, so equal sizes mean a full scan. Options that
    // happen to name every site therefore get the manual rows as well.
    const bool addManual =
        !args.has(QStringLiteral("no-manual")) && selection.size() == _catalog->sites.size();
    const bool all = args.has(QStringLiteral("all"));
    const bool several = parsed.valid.size() > 1;
    const int selected = int(selection.size());

    // Sites whose rule failed its latest self-check answer "unclear" where it was caught out.
    const QString supportDirectory = Settings::supportDirectory();
    // Without a support directory the book is empty, and no verdict is changed on account of an
    // earlier check.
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
    // Sized once, before the first scan starts: the main loop keeps a reference into this vector
    // while the event loop runs callbacks, and growing the vector would leave that reference
    // dangling.
    open.scans.resize(std::size_t(parsed.valid.size()));
    // The slot whose output is due. The callbacks compare their own index with it to decide
    // whether to show progress and whether to end the wait.
    std::size_t current = 0;
    QEventLoop loop;
    const auto progress = [&](int collected) {
        // A line for every 30 answers, but none for the last one, since the handle's result
        // follows: 60 sites give only 30/60, and 100 give 30, 60 and 90.
        if (collected % 30 == 0 && collected < selected) {
            _reporter.info(QStringLiteral("  %1/%2").arg(collected).arg(selected));
        }
    };
    // Starts one handle's scan and fills its slot. The callbacks take the index by value, because
    // they run long after this call has returned, and look their slot up again each time.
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
                // Answers do not arrive in the order of their requests: a slow site may answer
                // last and yet have been asked first, so the minimum is taken anew with each one.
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
                // Without an answer lastAnswer still holds its default, and elapsed() would be
                // meaningless; the time of closing stands in for it.
                if (scan.results.empty()) {
                    scan.lastAnswer = SteadyClock::now();
                }
                // A later handle that closes early only sets its flag. Quitting for it would end
                // the wait for the current handle before that one has all its answers.
                if (index == current) {
                    loop.quit();
                }
            });
    };
    // The next slot to start, and so the number already started. If kScansAhead were 2, the first
    // turn would start slots 0, 1 and 2, and each later turn one more until the handles run out.
    // The current slot is thus always started before it is waited for.
    std::size_t listened = 0;

    for (const QString& handle : parsed.valid) {
        _reporter.info(QStringLiteral("Scanning @%1 against %2 sites").arg(handle).arg(selected) +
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
            // Ended by the close callback of this slot, whose index still equals current; current
            // must not move on before this wait is over.
            loop.exec();
        }
        std::vector<ScanResult> results = std::move(scan.results);
        // The slots live until the command ends, so a finished one gives up its rows here.
        // elapsed() needs only the slot's times and still works afterwards.
        scan.results = {};
        const std::chrono::microseconds elapsed = scan.elapsed();
        ++current;

        // One moment for all rows of the handle, so that the age of a health entry is judged alike
        // for each. This has to come before the counting below, or the summary, the totals and the
        // exit code would rest on verdicts that the rows no longer show.
        const TimePoint scanned = nowMicros();
        for (ScanResult& result : results) {
            applySiteHealth(result, health, scanned);
        }
        if (addManual) {
            // Added before the sort, which gives these rows their place, and before the summary,
            // which counts them under their own verdict.
            _addManualRows(results, handle);
        }
        _sortResults(results);
        const HandleSummary summary = HandleSummary::of(results);
        everything.insert(everything.end(), results.begin(), results.end());
        const int checked = summary.checkable();

        if (_reporter.json) {
            for (const ScanResult& result : results) {
                _reporter.emit(_resultJson(result));
            }
            nlohmann::ordered_json record;
            record["type"] = "summary";
            record["handle"] = utf8(handle);
            // Counts the manual rows too, unlike "scanned" below: 180 selected sites with one row
            // each and 4 manual rows give 184 here and 180 there.
            record["sites"] = summary.total;
            record["scanned"] = selected;
            record["checked"] = checked;
            putCounts(record, summary);
            record["elapsedMs"] = millis(elapsed);
            _reporter.emit(record);
        } else {
            if (several) {
                _reporter.out(QString());
            }
            _reporter.out(
                QString::fromUtf8("@%1 — %2 found, %3 not found · %4 checked, %5 rows · %6")
                    .arg(handle)
                    .arg(summary.count(Verdict::found))
                    .arg(summary.count(Verdict::notFound))
                    .arg(checked)
                    .arg(summary.total)
                    .arg(shortDuration(elapsed)));
            _printRows(results, all);
        }
        // A handle's output is complete: let a reader of a pipe see it now.
        flushStandardOutput();
        totals += summary;
    }

    std::optional<QString> written;
    if (outPath) {
        // Written once, after the last handle, with the rows of all handles. The rows and
        // summaries have been printed by then, so a failure here costs only the file and the
        // closing record or total.
        written = _writeReport(*outPath, *format, everything);
        _reporter.info(QStringLiteral("Wrote ") + *written);
    }

    if (_reporter.json) {
        nlohmann::ordered_json record;
        record["type"] = "done";
        record["handles"] = parsed.valid.size();
        record["sites"] = totals.total;
        putCounts(record, totals);
        // Time on the clock for the whole run. Handles overlap in the pool, so their own elapsed
        // times can add up to more than this.
        record["elapsedMs"] = millis(since(runStart));
        if (written) {
            record["file"] = utf8(*written);
        }
        _reporter.emit(record);
    } else if (several) {
        _reporter.out(QString());
        _reporter.out(QString::fromUtf8("Total: %1 found across %2 handles · %3")
                          .arg(totals.count(Verdict::found))
                          .arg(parsed.valid.size())
                          .arg(shortDuration(since(runStart))));
    }
    return totals.count(Verdict::found) >= 1 ? 0 : 1;
}

// Reads the handles of a file or, for "-", of standard input. Entries that are not handles are
// reported and left out; it throws when the input cannot be used or no handle is left, so the
// returned list is never empty.
QStringList Cli::_readInput(const QString& path) const {
    const bool standardInput = path == QLatin1String("-");
    const QString name = standardInput ? QStringLiteral("standard input") : path;
    HandleFileRead read;
    if (standardInput) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            throw CliError::usage(
                QStringLiteral("could not read %1: %2").arg(name, in.errorString()));
        }
        // One byte more than the limit is enough to tell an input that is too large from one that
        // just fits, without reading an endless pipe to its end.
        const QByteArray bytes = in.read(kHandleFileLimit + 1);
        // read() hands back whatever arrived before a failure, so the error has to be asked for
        // separately; a cut-off list would otherwise be scanned as if it were whole.
        if (in.error() != QFileDevice::NoError) {
            throw CliError::usage(
                QStringLiteral("could not read %1: %2").arg(name, in.errorString()));
        }
        read = readHandleBytes(bytes);
    } else {
        read = readHandleFile(path);
    }
    if (read.problem) {
        switch (*read.problem) {
            case HandleFileProblem::unreadable:
                throw CliError::usage(
                    QStringLiteral("could not read %1: %2").arg(name, read.reason));
            case HandleFileProblem::tooLarge:
                throw CliError::usage(
                    QStringLiteral("%1 is larger than 10 MB; split it into smaller files")
                        .arg(name));
            case HandleFileProblem::notText:
                throw CliError::usage(QStringLiteral("%1 is not a UTF-8 text file").arg(name));
        }
    }
    if (!read.file.skipped.empty()) {
        const QString message = skippedEntriesText(read.file.skipped);
        // Written straight to standard error and not through the reporter's info. The JSON record
        // below carries the message without the terminal treatment.
        writeStderrLine(QStringLiteral("tarnwick: ") + terminalSafe(message));
        if (_reporter.json) {
            nlohmann::ordered_json record;
            record["type"] = "warning";
            record["code"] = "skipped";
            record["message"] = utf8(message);
            nlohmann::ordered_json entries = nlohmann::ordered_json::array();
            for (const SkippedEntry& skipped : read.file.skipped) {
                // A list of pairs that each start with a string becomes a JSON object, so this
                // adds {"line": ..., "entry": ...} and not a nested array.
                entries.push_back({{"line", skipped.line}, {"entry", utf8(skipped.entry)}});
            }
            record["skipped"] = entries;
            _reporter.emit(record);
        }
    }
    if (read.file.handles.isEmpty()) {
        throw CliError::usage(QStringLiteral("%1 holds no valid handle").arg(name));
    }
    return read.file.handles;
}

// The three options add up: --core with --site gives the core sites and the named one. The result
// keeps the catalogue's order, whatever the order of the options, holds each id once, and is empty
// only if no option is given and the catalogue itself is empty.
SiteList Cli::_selectSites(const Args& args) const {
    const SiteCatalog& catalog = *_catalog;
    // The ids are looked up among lower-case keys below without further conversion, so ignoring
    // case depends on splitList returning lower case.
    const QStringList siteIds = splitList(args.all(QStringLiteral("site")));
    const QStringList categoryIds = splitList(args.all(QStringLiteral("category")));
    const bool core = args.has(QStringLiteral("core"));
    if (siteIds.isEmpty() && categoryIds.isEmpty() && !core) {
        return catalog.sites;
    }
    QSet<QString> chosen;
    if (core) {
        for (const SitePtr& site : catalog.coreSites()) {
            chosen.insert(site->id());
        }
    }
    if (!siteIds.isEmpty()) {
        // One pass over the catalogue, so that many ids cost no more than a few.
        QHash<QString, QString> byLowerId;
        byLowerId.reserve(qsizetype(catalog.sites.size()));
        // insert() replaces the value of a key that is already there. Walking backwards makes the
        // earliest site the last to be written, so of two ids that differ only in case the first
        // in the catalogue wins.
        for (auto site = catalog.sites.rbegin(); site != catalog.sites.rend(); ++site) {
            byLowerId.insert((*site)->id().toLower(), (*site)->id());  // the first one stays
        }
        for (const QString& id : siteIds) {
            const auto it = byLowerId.constFind(id);
            if (it == byLowerId.constEnd()) {
                throw CliError::usage(
                    QStringLiteral("unknown site '%1' (see tarnwick sites)").arg(id));
            }
            chosen.insert(*it);
        }
    }
    for (const QString& id : categoryIds) {
        // A category without sites and one that does not exist look the same here, and both are
        // refused.
        const SiteList& inCategory = catalog.inCategory(id);
        if (inCategory.empty()) {
            throw CliError::usage(
                QStringLiteral("unknown category '%1' (see tarnwick sites)").arg(id));
        }
        for (const SitePtr& site : inCategory) {
            chosen.insert(site->id());
        }
    }
    SiteList selection;
    QSet<QString> taken;
    for (const SitePtr& site : catalog.sites) {
        if (chosen.contains(site->id()) && !taken.contains(site->id())) {
            taken.insert(site->id());
            selection.push_back(site);
        }
    }
    if (selection.empty()) {
        throw CliError::usage(QStringLiteral("that site selection is empty (see tarnwick sites)"));
    }
    return selection;
}

void Cli::_addManualRows(std::vector<ScanResult>& results, const QString& handle) const {
    appendManualRows(results, *_catalog, handle, nowMicros());
}

// Puts the rows in catalogue order, since answers arrive in any order. A site whose id is not in
// the catalogue gets the position one past the end, so in a catalogue of 180 sites (0 to 179) it
// sorts at 180, after all the others; such rows are ordered among themselves by name.
void Cli::_sortResults(std::vector<ScanResult>& results) const {
    QHash<QString, int> positions;
    const int count = int(_catalog->sites.size());
    for (int i = 0; i < count; ++i) {
        positions.insert(_catalog->sites[std::size_t(i)]->id(), i);
    }
    std::stable_sort(results.begin(), results.end(), [&](const ScanResult& a, const ScanResult& b) {
        const int x = positions.value(a.site->id(), count);
        const int y = positions.value(b.site->id(), count);
        if (x != y) {
            return x < y;
        }
        return a.site->name() < b.site->name();
    });
}

// "url", "code" and "detail" are left out when there is nothing to give, not written as null, so a
// reader of the stream has to treat them as optional.
nlohmann::ordered_json Cli::_resultJson(const ScanResult& result) const {
    nlohmann::ordered_json record;
    record["type"] = "result";
    record["handle"] = utf8(result.handle);
    record["site"] = utf8(result.site->id());
    record["name"] = utf8(result.site->name());
    record["category"] = utf8(result.site->category());
    record["verdict"] = utf8(verdictName(result.verdict));
    record["rule"] = utf8(ruleName(result.rule));
    if (result.verdict != Verdict::skipped) {
        record["url"] = utf8(Report::profileText(result));
    }
    if (result.code) {
        record["code"] = *result.code;
    }
    record["elapsedMs"] = millis(result.elapsed);
    if (result.detail) {
        record["detail"] = utf8(*result.detail);
    }
    return record;
}

// Sites without a profile are hidden unless all is set. This concerns the printed rows only: the
// summary, the JSON records and the report file contain them in any case.
void Cli::_printRows(const std::vector<ScanResult>& results, bool all) const {
    for (const ScanResult& result : results) {
        if (result.verdict == Verdict::notFound && !all) {
            continue;
        }
        // The address starts after 40 characters: 2 of indent, 10 for the verdict, a space, 26 for
        // the name and a space. leftJustified pads but does not cut, so a longer name pushes the
        // address to the right.
        QString line = QStringLiteral("  ") + reportVerdictLabel(result.verdict).leftJustified(10) +
                       QLatin1Char(' ') + terminalSafe(result.site->name()).leftJustified(26) +
                       QLatin1Char(' ');
        if (result.verdict != Verdict::skipped) {
            line += terminalSafe(Report::profileText(result));
        }
        // A skipped row has no address and would end in padding. Only the end is cut, because
        // trimmed() would take the indent as well.
        qsizetype end = line.size();
        while (end > 0 && line[end - 1] == QLatin1Char(' ')) {
            --end;
        }
        line.truncate(end);
        _reporter.out(line);
    }
}

// Reads a whole number from 1 to max. When the option is absent, the name picks the default:
// "timeout" gets the timeout's and any other name gets the concurrency's, so a new option needs
// its own case here.
int Cli::_boundedInt(const std::optional<QString>& text, const QString& name, int max) {
    if (!text) {
        return name == QLatin1String("timeout") ? int(defaultScanLimits.timeout.count())
                                                : defaultScanLimits.concurrency;
    }
    const auto fail = [&] {
        return CliError::usage(
            QStringLiteral("--%1 must be a whole number from %2 to %3").arg(name).arg(1).arg(max));
    };
    QString digits = text->trimmed();
    bool negative = false;
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-'))) {
        negative = digits.startsWith(QLatin1Char('-'));
        // The sign comes off before the check for digits and is remembered for the range check:
        // "+8" gives 8, and "-8" is refused with the same message as a number that is too large.
        digits = digits.mid(1);
    }
    int base = 10;
    // "0x20" is read as 32, which the concurrency just allows, and "0x21" as 33, which it does
    // not. "0x" alone leaves no digits and is refused.
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.mid(2);
    }
    // toULongLong alone would accept its own prefixes, signs and blanks: check the digits first.
    const bool wellFormed =
        !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [&](QChar c) {
            return base == 16 ? std::isxdigit(c.unicode()) != 0 && c.unicode() < 128
                              : c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
    if (!wellFormed) {
        throw fail();
    }
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, base);
    // ok is false for a number too large for 64 bits. The comparison is made on the wide type,
    // before the conversion to int could cut the value.
    if (!ok || negative || value < 1 || value > qulonglong(max)) {
        throw fail();
    }
    return int(value);
}

ExportFormat Cli::_exportFormat(const QString& path) {
    const QString name = path.section(QLatin1Char('/'), -1);
    // Only the last part of the path is searched, so a dot in a folder's name does not count. A
    // dot at the very start does not count either: ".csv" has no extension and is refused, while
    // "Report.CSV" is accepted.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? name.mid(dot).toLower() : QString();
    if (extension == QLatin1String(".csv")) {
        return ExportFormat::csv;
    }
    if (extension == QLatin1String(".json")) {
        return ExportFormat::json;
    }
    if (extension == QLatin1String(".html") || extension == QLatin1String(".htm")) {
        return ExportFormat::html;
    }
    throw CliError::usage(QStringLiteral("--out needs a .csv, .json or .html file"));
}

// Returns the absolute path, which the closing note and the "done" record show, so the file can be
// found whatever folder the command was started in.
QString Cli::_writeReport(const QString& path, ExportFormat format,
                          const std::vector<ScanResult>& results) const {
    const QString generated = Report::timestamp(nowMicros());
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Written beside the target and renamed over it: a failed write leaves no partial file.
    if (const std::optional<QString> error = writeReportFile(absolute, format, results, *_catalog,
                                                             generated, ReportTexts().html())) {
        throw CliError::usage(QStringLiteral("could not write %1: %2").arg(absolute, *error));
    }
    return absolute;
}

}  // namespace tarnwick
