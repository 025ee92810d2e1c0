#include "sites_check_mode.h"

#include "app_localizations.h"

#include "cli_proxy.h"
#include "cli_support.h"
#include "proxy_check.h"
#include "report.h"
#include "settings.h"
#include "site_health_store.h"
#include "site_selection.h"
#include "site_self_check.h"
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

using ordered_json = nlohmann::ordered_json;

ordered_json checkRecord(const Site& site, const SiteHealthEntry& entry) {
    ordered_json record;
    record["type"] = "check";
    record["site"] = site.id().toStdString();
    record["name"] = site.name().toStdString();
    record["health"] = siteHealthName(entry.health).toStdString();
    record["claimed"] =
        entry.claimed ? healthProbeJson(*entry.claimed, false) : ordered_json(nullptr);
    record["absent"] = entry.absent ? healthProbeJson(*entry.absent, false) : ordered_json(nullptr);
    record["checkedAt"] = Report::timestamp(entry.checkedAt).toStdString();
    return record;
}

}  // namespace

int checkSites(CommandContext& context, const Args& args) {
    const Reporter& reporter = context.reporter;
    const SiteCatalog& catalog = *context.catalog;
    const SiteList selection = selectSites(catalog, args);
    const int timeout =
        boundedInt(args.value(QStringLiteral("timeout")), QStringLiteral("timeout"), 120);
    const int concurrency =
        boundedInt(args.value(QStringLiteral("concurrency")), QStringLiteral("concurrency"), 32);
    const ScanLimits limits{concurrency, std::chrono::seconds(timeout)};
    // As for scans: a proxy that does not work is said once, not as a failed check of every site.
    const ProxySetting proxy = proxyFromArgs(args);
    requireWorkingProxy(proxy, selection, std::chrono::seconds(timeout));

    const auto start = std::chrono::steady_clock::now();
    SiteSelfCheck check(selection, limits, proxy);
    const int requests = check.requestCount();
    reporter.info(
        QStringLiteral("Checking %1 sites (%2 requests)").arg(selection.size()).arg(requests) +
        QChar(0x2026));
    std::map<QString, SiteHealthEntry> entries;
    QEventLoop loop;
    bool closed = false;
    check.start(
        [&](const SiteHealthEntry& entry) { entries.insert_or_assign(entry.siteId, entry); },
        [&](int done, int total) {
            if (done % 30 == 0 && done < total) {
                reporter.info(QStringLiteral("  %1/%2").arg(done).arg(total));
            }
        },
        [&] {
            closed = true;
            loop.quit();
        });
    if (!closed) {
        loop.exec();
    }
    const long long elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count();

    std::array<int, allSiteHealths.size()> counts{};
    std::vector<SiteHealthEntry> ordered;
    for (const SitePtr& site : selection) {
        const auto it = entries.find(site->id());
        if (it != entries.end()) {
            ordered.push_back(it->second);
            ++counts[std::size_t(it->second.health)];
        }
    }
    const int unhealthy = int(ordered.size()) - counts[std::size_t(SiteHealth::healthy)] -
                          counts[std::size_t(SiteHealth::unchecked)];

    // Kept before anything is printed, so that what the output shows is what later scans use.
    const QString directory = Settings::supportDirectory();
    const QString path = siteHealthPath(directory);
    std::optional<QString> notKept;
    if (directory.isEmpty()) {
        notKept = QStringLiteral("this account has no home folder");
    } else if (!QDir().mkpath(directory)) {
        notKept = QStringLiteral("the folder cannot be created");
    } else {
        const SiteHealthUpdate update = updateSiteHealth(path, ordered, catalog);
        reportSetAside(path, update.setAside);
        notKept = update.problem;
    }

    if (reporter.json) {
        for (std::size_t i = 0; i < ordered.size(); ++i) {
            const SitePtr& site =
                *std::find_if(selection.begin(), selection.end(),
                              [&](const SitePtr& s) { return s->id() == ordered[i].siteId; });
            reporter.emit(checkRecord(*site, ordered[i]));
        }
        ordered_json summary;
        summary["type"] = "checkSummary";
        for (SiteHealth health : allSiteHealths) {
            summary[siteHealthName(health).toStdString()] = counts[std::size_t(health)];
        }
        summary["elapsedMs"] = elapsedMs;
        reporter.emit(summary);
    } else {
        for (const SiteHealthEntry& entry : ordered) {
            if (entry.health == SiteHealth::healthy) {
                continue;
            }
            const SitePtr& site =
                *std::find_if(selection.begin(), selection.end(),
                              [&](const SitePtr& s) { return s->id() == entry.siteId; });
            QString line = QStringLiteral("  ") + terminalSafe(site->name()).leftJustified(26) +
                           QLatin1Char(' ') + siteHealthLabel(entry.health).leftJustified(15) +
                           QLatin1Char(' ') +
                           terminalSafe(SitesTexts().seen(entry, &reportVerdictLabel));
            reporter.out(line);
        }
        QStringList parts;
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
    if (notKept) {
        throw CliError::app(
            QStringLiteral("could not keep the check in %1: %2").arg(path, *notKept));
    }
    return unhealthy == 0 ? 0 : 1;
}

}  // namespace tarnwick
