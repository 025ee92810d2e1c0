/*
 * Runs the self-check of the selected sites, keeps the outcome and then prints it. runCheck drives
 * a ScanJob on a local event loop and collects entries by site id; checkSites puts them back in
 * selection order and counts them by health. keepCheck stores that ordered list, and printCheck
 * shows it as JSON records or as text. A failure to store is held back until the result has been
 * printed.
 */
#include "sites_check_mode.h"

#include "app_localizations.h"

#include "cli_proxy.h"
#include "cli_support.h"
#include "scan_job.h"
#include "scan_records.h"
#include "settings.h"
#include "site_health_store.h"
#include "site_selection.h"
#include "texts_sites.h"
#include "verdicts.h"

#include <QDir>
#include <QEventLoop>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>

#include <nlohmann/json.hpp>

namespace tarnwick {

namespace {

using HealthCounts = std::array<int, allSiteHealths.size()>;

// What a run leaves behind: the latest entry for each site id, and the milliseconds from the job's
// beginning to the end of the wait.
struct CheckRun {
    std::map<QString, SiteHealthEntry> entries;
    long long elapsedMs = 0;
};

// Runs the self-check through the scan job to its end. As for scans, a proxy that does not work
// is said once (a CliError, exit 4), not as a failed check of every site.
CheckRun runCheck(const Reporter& reporter, const SiteList& selection, const Args& args) {
    const int timeout =
        boundedInt(args.value(QStringLiteral("timeout")), QStringLiteral("timeout"), 120);
    const int concurrency =
        boundedInt(args.value(QStringLiteral("concurrency")), QStringLiteral("concurrency"), 32);
    ScanJobSetup setup;
    setup.kind = ScanJobKind::selfCheck;
    setup.sites = selection;
    setup.concurrency = concurrency;
    setup.timeout = std::chrono::seconds(timeout);
    setup.proxy = proxyFromArgs(args);

    CheckRun run;
    // The callbacks below refer to these locals, so they may run only while this function is on
    // the stack.
    QEventLoop loop;
    bool closed = false;
    std::optional<ProxyCheckOutcome> refused;
    std::exception_ptr failure;
    std::shared_ptr<ScanJob> job;
    // Set again when the job reports its beginning, so the elapsed time leaves out whatever the
    // job does before that.
    auto start = std::chrono::steady_clock::now();
    const auto end = [&] {
        closed = true;
        loop.quit();
    };
    ScanJobEvents events;
    // `job` is still null when this lambda is made. It is captured by reference and read only when
    // the event fires, which must be after create() has returned.
    events.beginning = [&] {
        start = std::chrono::steady_clock::now();
        reporter.info(QStringLiteral("Checking %1 sites (%2 requests)")
                          .arg(selection.size())
                          .arg(job->requestCount()) +
                      QChar(0x2026));
    };
    events.refused = [&](const ProxyCheckOutcome& outcome) {
        refused = outcome;
        end();
    };
    // Kept here and rethrown once the loop has ended, because an exception must not pass through
    // Qt's event loop.
    events.failed = [&](std::exception_ptr thrown) {
        failure = thrown;
        end();
    };
    // A second entry for the same site replaces the first.
    events.entry = [&](const SiteHealthEntry& entry) {
        run.entries.insert_or_assign(entry.siteId, entry);
    };
    // One line for every thirtieth step, never for the last: a total of 70 prints at 30 and 60, a
    // total of 60 only at 30.
    events.progress = [&](int done, int total) {
        if (done % 30 == 0 && done < total) {
            reporter.info(QStringLiteral("  %1/%2").arg(done).arg(total));
        }
    };
    events.checked = end;
    job = ScanJob::create(std::move(setup), std::move(events));
    job->start();
    // A job that ends inside start() has already called quit(), which does nothing to a loop that
    // is not running yet. Without this test exec() would then wait forever.
    if (!closed) {
        loop.exec();
    }
    if (refused) {
        throw CliError(QStringLiteral("proxy"), refused->message(), 4);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    run.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    return run;
}

// Kept before anything is printed, so that what the output shows is what later scans use.
// Answers the path and why the outcome could not be kept there, if it could not.
std::pair<QString, std::optional<QString>> keepCheck(const std::vector<SiteHealthEntry>& ordered,
                                                     const SiteCatalog& catalog) {
    const QString directory = Settings::supportDirectory();
    const QString path = siteHealthPath(directory);
    // The path is worked out before this test because the caller puts it in its message even when
    // nothing could be stored.
    if (directory.isEmpty()) {
        return {path, QStringLiteral("this account has no home folder")};
    }
    if (!QDir().mkpath(directory)) {
        return {path, QStringLiteral("the folder cannot be created")};
    }
    const SiteHealthUpdate update = updateSiteHealth(path, ordered, catalog);
    reportSetAside(path, update.setAside);
    return {path, update.problem};
}

// The search result is used without a test for the end, so the entry must belong to a site of this
// selection. checkSites ensures that by building `ordered` from the selection itself.
const Site& siteOf(const SiteList& selection, const SiteHealthEntry& entry) {
    return **std::find_if(selection.begin(), selection.end(),
                          [&](const SitePtr& s) { return s->id() == entry.siteId; });
}

void printCheck(const Reporter& reporter, const SiteList& selection,
                const std::vector<SiteHealthEntry>& ordered, const HealthCounts& counts,
                long long elapsedMs) {
    if (reporter.json) {
        for (const SiteHealthEntry& entry : ordered) {
            reporter.emit(checkRecord(siteOf(selection, entry), entry));
        }
        reporter.emit(checkSummaryRecord(counts, elapsedMs));
        return;
    }
    // Unlike the JSON output, which has a record for every entry, the text names only the sites
    // that are not healthy, unchecked ones included. Healthy sites appear just in the closing
    // counts.
    for (const SiteHealthEntry& entry : ordered) {
        if (entry.health == SiteHealth::healthy) {
            continue;
        }
        const Site& site = siteOf(selection, entry);
        // leftJustified pads but does not cut, so a name longer than 26 characters pushes the
        // later columns to the right.
        QString line = QStringLiteral("  ") + terminalSafe(site.name()).leftJustified(26) +
                       QLatin1Char(' ') + siteHealthLabel(entry.health).leftJustified(15) +
                       QLatin1Char(' ') +
                       terminalSafe(SitesTexts().seen(entry, &reportVerdictLabel));
        reporter.out(line);
    }
    QStringList parts;
    // Every health gets its part, zero counts included, so the closing line has the same shape
    // each time.
    for (SiteHealth health : allSiteHealths) {
        parts << QStringLiteral("%1 %2")
                     .arg(counts[std::size_t(health)])
                     .arg(siteHealthLabel(health).toLower());
    }
    reporter.out(QString::fromUtf8("%1 sites · %2 · %3")
                     .arg(ordered.size())
                     .arg(parts.join(QStringLiteral(", ")))
                     .arg(shortDuration(std::chrono::milliseconds(elapsedMs))));
}

}  // namespace

int checkSites(CommandContext& context, const Args& args) {
    const Reporter& reporter = context.reporter;
    const SiteCatalog& catalog = *context.catalog;
    const SiteList selection = selectSites(catalog, args);
    const CheckRun run = runCheck(reporter, selection, args);

    // Indexed by the enum's value, so the values of SiteHealth must stay below
    // allSiteHealths.size().
    HealthCounts counts{};
    std::vector<SiteHealthEntry> ordered;
    // Walks the selection, not the map, to regain its order. A site the job gave no entry for is
    // left out of both the list and the counts.
    for (const SitePtr& site : selection) {
        const auto it = run.entries.find(site->id());
        if (it != run.entries.end()) {
            ordered.push_back(it->second);
            ++counts[std::size_t(it->second.health)];
        }
    }
    // Unchecked sites do not count against the result: 10 entries with 7 healthy and 1 unchecked
    // leave 2, so the command returns 1.
    const int unhealthy = int(ordered.size()) - counts[std::size_t(SiteHealth::healthy)] -
                          counts[std::size_t(SiteHealth::unchecked)];
    const auto [path, notKept] = keepCheck(ordered, catalog);
    printCheck(reporter, selection, ordered, counts, run.elapsedMs);
    // Takes the place of the 0 or 1 below: a check that could not be kept ends in an error even
    // when every site is healthy.
    if (notKept) {
        throw CliError::app(
            QStringLiteral("could not keep the check in %1: %2").arg(path, *notKept));
    }
    return unhealthy == 0 ? 0 : 1;
}

}  // namespace tarnwick
