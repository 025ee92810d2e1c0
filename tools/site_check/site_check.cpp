/*
 * Checks the catalogue's rules by scanning sites and reports those whose verdicts differ from the
 * expected ones. runSiteCheck parses the options, loads the catalogue text and passes the selected
 * sites to checkSites. That function plans the requests as outcomes inside one report per site,
 * then fills in their results from a bounded queue of one-site scans while a local event loop
 * runs. Both formatters and the exit code judge the reports through holds(), so they agree on
 * which sites fail.
 */
#include "site_check/site_check.h"

#include "scanner.h"
#include "site_asset.h"

#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>

#include <memory>

namespace tarnwick {

namespace {

using ordered_json = nlohmann::ordered_json;

// bounded(26) yields 0 to 25, so 0 gives a and 25 gives z. A count of zero gives an empty string.
QString randomLetters(int count) {
    QString text;
    for (int i = 0; i < count; ++i) {
        text += QChar(u'a' + QRandomGenerator::global()->bounded(26));
    }
    return text;
}

// The rule comes first in the brackets; status and detail follow only when the scan recorded them.
// An outcome without a result does not hold, so its line ends with the expected verdict.
QString outcomeText(const char* kind, const CheckOutcome& outcome) {
    QString line = QStringLiteral("  %1 \"%2\": ").arg(QLatin1String(kind), outcome.handle);
    if (!outcome.result) {
        line += QStringLiteral("no result (the address template does not fill)");
    } else {
        const ScanResult& r = *outcome.result;
        QStringList why = {ruleName(r.rule)};
        if (r.code) {
            why << QStringLiteral("status %1").arg(*r.code);
        }
        if (r.detail) {
            why << *r.detail;
        }
        line += verdictName(r.verdict) + QStringLiteral(" (") + why.join(QStringLiteral(", ")) +
                QStringLiteral(")");
    }
    if (outcome.holds()) {
        return line + QStringLiteral(", as expected\n");
    }
    return line + QStringLiteral(", expected ") + verdictName(outcome.expected) +
           QStringLiteral("\n");
}

// Null stands for a check that was not made. A check that was made but got no result is an object
// whose verdict, rule, code and detail are null, so a reader can tell the two apart.
ordered_json outcomeJson(const std::optional<CheckOutcome>& outcome) {
    if (!outcome) {
        return nullptr;
    }
    ordered_json record;
    record["handle"] = outcome->handle.toStdString();
    record["expected"] = verdictName(outcome->expected).toStdString();
    record["holds"] = outcome->holds();
    const std::optional<ScanResult>& r = outcome->result;
    // The ordered_json wrap makes nullptr in the other arm a JSON null; beside a bare std::string
    // it would not become one.
    record["verdict"] = r ? ordered_json(verdictName(r->verdict).toStdString()) : nullptr;
    record["rule"] = r ? ordered_json(ruleName(r->rule).toStdString()) : nullptr;
    record["code"] = r && r->code ? ordered_json(*r->code) : nullptr;
    record["detail"] = r && r->detail ? ordered_json(r->detail->toStdString()) : nullptr;
    return record;
}

// Tallies sites, not requests: a site with two outcomes counts once. holding cannot exceed
// checked, so the difference is the number of failing sites.
struct Counts {
    int checked = 0;
    int holding = 0;
};

Counts countOf(const std::vector<SiteCheckReport>& reports) {
    Counts counts;
    for (const SiteCheckReport& report : reports) {
        ++counts.checked;
        counts.holding += report.holds();
    }
    return counts;
}

// The defaults and ranges in this text are written by hand. They must be kept in step with
// SiteCheckOptions and the boundedNumber calls in runSiteCheck.
const char* const helpText =
    "tarnwick-site-check: check that the catalogue's rules still hold\n"
    "\n"
    "Usage:\n"
    "  tarnwick-site-check [options] [catalogue.json]\n"
    "\n"
    "Every site is requested with its claimed handle (a profile known to exist there; it\n"
    "should be found) and with a random handle (it should not be). The sites whose answers\n"
    "differ are listed. Without a file the catalogue is the one TARNWICK_SITES names, or the\n"
    "one built into the program.\n"
    "\n"
    "Options:\n"
    "  --json              One JSON object instead of text\n"
    "  --site <id>         Only these sites (repeatable or comma-separated, any case)\n"
    "  --concurrency <n>   Requests at once (default 12, 1 to 64)\n"
    "  --timeout <s>       Per-request timeout in seconds (default 12, 1 to 120)\n"
    "  --quiet             No progress on standard error\n"
    "  -h, --help          This help\n"
    "\n"
    "Exit codes: 0 every rule holds, 1 some do not, 2 bad arguments, 4 the catalogue\n"
    "cannot be read.\n";

// Thrown for a bad argument during option parsing and caught in runSiteCheck, which prints the
// message and returns 2. It does not derive from std::exception, so a handler for that type would
// miss it.
struct Usage {
    QString message;
};

// Both bounds are included: with 1 to 64, the values 1 and 64 pass while 0 and 65 throw. toInt
// also clears ok for text such as 12s and for numbers that overflow an int.
int boundedNumber(const QString& option, const QString& value, int low, int high) {
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || number < low || number > high) {
        // The value is substituted last, so that a typed %1 is not taken for a placeholder by a
        // later arg call.
        throw Usage{QStringLiteral("%1 takes a whole number from %2 to %3, not '%4'")
                        .arg(option)
                        .arg(low)
                        .arg(high)
                        .arg(value)};
    }
    return number;
}

}  // namespace

bool SiteCheckReport::holds() const {
    // Without this test a site with neither outcome would pass, since both halves of the
    // expression below accept a missing one.
    if (!claimed && !absent) {
        return false;
    }
    return (!claimed || claimed->holds()) && (!absent || absent->holds());
}

// Keys keep the exact case of the id, because checkSites looks them up with the site's own id. A
// repeated id keeps its last handle. Without a sites array the map is empty, and only random
// handles are checked.
std::map<QString, QString> claimedHandles(const nlohmann::json& document) {
    std::map<QString, QString> claimed;
    auto sites = document.find("sites");
    if (sites == document.end() || !sites->is_array()) {
        return claimed;
    }
    for (const nlohmann::json& site : *sites) {
        if (!site.is_object()) {
            continue;
        }
        auto id = site.find("id");
        auto handle = site.find("claimed");
        if (id != site.end() && id->is_string() && handle != site.end() && handle->is_string()) {
            claimed[QString::fromStdString(id->get<std::string>())] =
                QString::fromStdString(handle->get<std::string>());
        }
    }
    return claimed;
}

QStringList randomHandleCandidates() {
    // The shapes are 12, 13 and 8 characters long, in order of preference. A site that takes only
    // letters and at most 10 of them gets the third.
    return {randomLetters(12), randomLetters(6) + QLatin1Char('_') + randomLetters(6),
            randomLetters(8)};
}

std::vector<SiteCheckReport> checkSites(const SiteList& sites,
                                        const std::map<QString, QString>& claimed,
                                        const QStringList& absentCandidates,
                                        const SiteCheckOptions& options) {
    // Element i belongs to sites[i] in whatever order the scans finish. The vector must not be
    // resized after this, because the scan callbacks hold references to outcomes inside it.
    std::vector<SiteCheckReport> reports(sites.size());
    struct Job {
        std::size_t site;
        bool claimed;
    };
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        SiteCheckReport& report = reports[i];
        report.site = sites[i];
        if (auto it = claimed.find(sites[i]->id()); it != claimed.end()) {
            // The outcome is stored without a result before its scan starts, so a scan that
            // delivers nothing leaves holds() false.
            report.claimed = CheckOutcome{it->second, Verdict::found, std::nullopt};
            jobs.push_back({i, true});
        }
        for (const QString& candidate : absentCandidates) {
            if (sites[i]->accepts(candidate)) {
                report.absent = CheckOutcome{candidate, Verdict::notFound, std::nullopt};
                jobs.push_back({i, false});
                // One accepted handle is enough. Without the break a later candidate would
                // overwrite the outcome and queue a second job for it.
                break;
            }
        }
    }
    // With no jobs, no callback would ever quit the loop below, and exec() would not return.
    if (jobs.empty()) {
        return reports;
    }

    // Each request is a scan of one site, so that a slow site holds up only its own slot.
    const Scanner scanner(1, options.timeout);
    // A limit of zero would start nothing and leave the loop waiting for ever, so callers that
    // bypass the option parser's range still get one slot.
    const int limit = std::max(1, options.concurrency);
    // Counts requests, not sites: three sites with both outcomes make 6.
    const int total = int(jobs.size());
    std::vector<std::shared_ptr<ScanStream>> streams(jobs.size());
    std::size_t next = 0;
    int running = 0;
    int done = 0;
    QEventLoop loop;

    // The optionals are dereferenced untested because a job is queued only once its outcome has
    // been set.
    auto outcomeOf = [&](const Job& job) -> CheckOutcome& {
        return job.claimed ? *reports[job.site].claimed : *reports[job.site].absent;
    };
    // Fills the free slots in job order. With 30 jobs and a limit of 12, the first call starts
    // jobs 0 to 11, and later calls start the rest as slots free up. The callbacks refer to this
    // object by reference, so it has to live until the loop ends.
    std::function<void()> startMore = [&] {
        while (running < limit && next < jobs.size()) {
            const std::size_t j = next++;
            ++running;
            CheckOutcome& outcome = outcomeOf(jobs[j]);
            streams[j] = scanner.scan(outcome.handle, SiteList{sites[jobs[j].site]});
            // The second callback counts the job without looking at its result, so one that
            // delivered nothing still frees its slot and moves done towards total.
            streams[j]->listen(
                [&outcome](ScanResult result) { outcome.result = std::move(result); },
                [&, j] {
                    --running;
                    ++done;
                    if (options.progress) {
                        options.progress(done, total);
                    }
                    // Not from inside the finished stream's own callback.
                    QTimer::singleShot(0, &loop, [&, j] {
                        streams[j].reset();
                        startMore();
                        if (done == total) {
                            loop.quit();
                        }
                    });
                });
        }
    };
    // Starting before exec() loses no quit: even if a scan finished at once, quit() is called only
    // from the deferred timer, which needs the loop to be running.
    startMore();
    loop.exec();
    return reports;
}

QString formatCheckText(const std::vector<SiteCheckReport>& reports) {
    QString text;
    const Counts counts = countOf(reports);
    if (counts.holding < counts.checked) {
        text += QStringLiteral("Sites whose rule no longer holds:\n");
    }
    for (const SiteCheckReport& report : reports) {
        if (report.holds()) {
            continue;
        }
        const Site& site = *report.site;
        // The four-argument arg() replaces the markers in one pass, so percent sequences in a name
        // or URL stay as they are.
        text += QStringLiteral("%1 (%2, %3) %4\n")
                    .arg(site.id(), site.name(), site.category(), site.url());
        if (report.claimed) {
            text += outcomeText("claimed", *report.claimed);
        }
        if (report.absent) {
            text += outcomeText("random", *report.absent);
        }
        if (!report.claimed && !report.absent) {
            text += QStringLiteral(
                "  nothing to check: no claimed handle, and no random handle fits its pattern\n");
        }
    }
    text += QStringLiteral("%1 sites checked: %2 hold, %3 do not.\n")
                .arg(counts.checked)
                .arg(counts.holding)
                .arg(counts.checked - counts.holding);
    return text;
}

std::string formatCheckJson(const std::vector<SiteCheckReport>& reports) {
    const Counts counts = countOf(reports);
    ordered_json document;
    document["type"] = "siteCheck";
    document["checked"] = counts.checked;
    document["holding"] = counts.holding;
    document["failing"] = counts.checked - counts.holding;
    // Set before the loop so that a run without failures still has a sites key, holding an empty
    // array.
    document["sites"] = ordered_json::array();
    for (const SiteCheckReport& report : reports) {
        if (report.holds()) {
            continue;
        }
        ordered_json site;
        site["id"] = report.site->id().toStdString();
        site["name"] = report.site->name().toStdString();
        site["category"] = report.site->category().toStdString();
        site["url"] = report.site->url().toStdString();
        site["claimed"] = outcomeJson(report.claimed);
        site["absent"] = outcomeJson(report.absent);
        document["sites"].push_back(std::move(site));
    }
    return document.dump();
}

// Reports and help go to out, errors and progress to err, so the JSON on out stays parseable. Code
// 2 can come from the option loop or, once the catalogue has loaded, from an unknown site id.
int runSiteCheck(const QStringList& args, QTextStream& out, QTextStream& err) {
    bool json = false;
    bool quiet = false;
    QStringList siteIds;
    QString path;
    SiteCheckOptions options;
    try {
        for (qsizetype i = 0; i < args.size(); ++i) {
            const QString& arg = args[i];
            // Advances i past the value, so the loop does not read it again as an option or path.
            // The content is not examined here: in "--timeout --json" the second word becomes the
            // value, and boundedNumber refuses it.
            auto value = [&]() -> QString {
                if (i + 1 >= args.size()) {
                    throw Usage{arg + QStringLiteral(" needs a value")};
                }
                return args[++i];
            };
            if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
                out << helpText;
                return 0;
            } else if (arg == QLatin1String("--json")) {
                json = true;
            } else if (arg == QLatin1String("--quiet")) {
                quiet = true;
            } else if (arg == QLatin1String("--site")) {
                for (const QString& id : value().split(QLatin1Char(','))) {
                    if (!id.trimmed().isEmpty()) {
                        // Lower case here matches the lowered ids compared below, so "GitLab, x"
                        // selects gitlab and x.
                        siteIds << id.trimmed().toLower();
                    }
                }
            } else if (arg == QLatin1String("--concurrency")) {
                options.concurrency = boundedNumber(arg, value(), 1, 64);
            } else if (arg == QLatin1String("--timeout")) {
                options.timeout = std::chrono::seconds(boundedNumber(arg, value(), 1, 120));
            } else if (arg.startsWith(QLatin1Char('-'))) {
                throw Usage{QStringLiteral("unknown option '%1'").arg(arg)};
            } else if (path.isEmpty()) {
                path = arg;
            } else {
                throw Usage{QStringLiteral("only one catalogue file, not also '%1'").arg(arg)};
            }
        }
    } catch (const Usage& usage) {
        err << "tarnwick-site-check: " << usage.message << " (see --help)\n";
        return 2;
    }

    SiteCatalog catalog;
    std::map<QString, QString> claimed;
    try {
        QByteArray text;
        if (path.isEmpty()) {
            text = readCatalogText();
        } else {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                throw CatalogError(QStringLiteral("could not read the catalogue %1: %2")
                                       .arg(path, file.errorString())
                                       .toStdString());
            }
            text = file.readAll();
        }
        catalog = SiteCatalog::decode(text);
        claimed = claimedHandles(nlohmann::json::parse(text.toStdString()));
    } catch (const CatalogError& e) {
        err << "tarnwick-site-check: " << QString::fromUtf8(e.what()) << "\n";
        return 4;
    }

    // Walking the catalogue rather than the requested ids keeps its order and selects a site once
    // even if its id was given twice.
    SiteList sites;
    for (const SitePtr& site : catalog.sites) {
        if (siteIds.isEmpty() || siteIds.contains(site->id().toLower())) {
            sites.push_back(site);
        }
    }
    // This runs before any request is sent, so one unknown id ends the run even when the others
    // match.
    for (const QString& id : siteIds) {
        const bool known = std::any_of(catalog.sites.begin(), catalog.sites.end(),
                                       [&](const SitePtr& s) { return s->id().toLower() == id; });
        if (!known) {
            err << "tarnwick-site-check: unknown site '" << id << "'\n";
            return 2;
        }
    }

    if (!quiet) {
        options.progress = [&err](int done, int total) {
            // The second condition adds a last line when the total is no multiple of 25: 60
            // requests report at 25, 50 and 60.
            if (done % 25 == 0 || done == total) {
                err << "checked " << done << "/" << total << "\n";
                err.flush();
            }
        };
    }
    const std::vector<SiteCheckReport> reports =
        checkSites(sites, claimed, randomHandleCandidates(), options);
    if (json) {
        out << QString::fromStdString(formatCheckJson(reports)) << "\n";
    } else {
        out << formatCheckText(reports);
    }
    out.flush();
    const Counts counts = countOf(reports);
    // A site with nothing to check does not hold and so leads to 1, while an empty catalogue gives
    // 0 because both counts are zero.
    return counts.holding == counts.checked ? 0 : 1;
}

}  // namespace tarnwick
