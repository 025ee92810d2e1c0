#include "sites_command.h"

#include "common_options.h"
#include "site.h"
#include "sites_check.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace tarnwick {

SitesCommand::SitesCommand() {
    name = QStringLiteral("sites");
    description = QStringLiteral("List the sites the scan can query");
    usage = QStringLiteral("[options]");
    examples = {QStringLiteral("tarnwick sites --category social")};

    options = {
        {.name = QStringLiteral("json"), .summary = QStringLiteral("One JSON record")},
        coreOption(),
        categoryOption(),
        helpOption(QStringLiteral("Show the help of sites")),
    };
}

QString SitesCommand::help() const {
    return QString::fromUtf8(
               "tarnwick sites — list the sites a scan can query\n"
               "\n"
               "Usage:\n") +
           QStringLiteral("  tarnwick sites %1\n").arg(bracketedOptions(options)) +
           QStringLiteral(
               "  tarnwick sites --check [--site <id>] [--category <id>] [--core] [options]\n"
               "\n"
               "The first column is the id accepted by `scan --site`; the last is the\n"
               "category id accepted by `scan --category`.\n"
               "\n"
               "--check tests each selected site's rule from this computer: a handle known to\n"
               "have a profile there must be found, and a made-up one must not be. Later\n"
               "scans answer \"unclear\" where a site's rule failed its check (for 30 days).\n"
               "\n"
               "Check options:\n"
               "  --site <id>             Only these sites (repeatable or comma-separated)\n"
               "  --category <id>         Only these categories (repeatable or comma-separated)\n"
               "  --core                  Only the 45 core sites\n"
               "  --timeout <seconds>     Per-request timeout (default 12)\n"
               "  --concurrency <n>       Parallel requests (default 12, max 32)\n"
               "  --json                  One JSON object per line (check, checkSummary)\n"
               "  --proxy <url>           Send every request through this proxy, as a scan does\n"
               "  --no-proxy              Ignore the proxy environment\n"
               "  --quiet                 No progress on stderr\n"
               "\n"
               "Health: healthy, ruleBroken (the known profile was not found), falsePositive\n"
               "(the made-up handle was found), blocked, failed, unchecked (no known profile).\n"
               "Exit 0 when every checked site is healthy, 1 when any is not.\n");
}

int SitesCommand::execute(CommandContext& context, const QStringList& rawArgs) const {
    // The check has options of its own; a plain listing keeps its narrow set.
    if (rawArgs.contains(QStringLiteral("--check"))) {
        return checkSites(context, rawArgs, help());
    }
    Reporter& reporter = context.reporter;
    const Args args = parse(rawArgs);
    reporter.json = args.has(QStringLiteral("json"));
    if (args.has(QStringLiteral("help"))) {
        reporter.out(help());
        return 0;
    }
    const SiteCatalog& catalog = *context.catalog;
    const QStringList categoryIds = splitList(args.all(QStringLiteral("category")));
    for (const QString& id : categoryIds) {
        if (catalog.inCategory(id).empty()) {
            throw CliError::usage(
                QStringLiteral("unknown category '%1' (see tarnwick sites)").arg(id));
        }
    }
    const bool coreOnly = args.has(QStringLiteral("core"));
    SiteList listed;
    for (const SitePtr& site : catalog.sites) {
        if (!categoryIds.isEmpty() && !categoryIds.contains(site->category())) {
            continue;
        }
        if (coreOnly && !site->core()) {
            continue;
        }
        listed.push_back(site);
    }
    if (listed.empty()) {
        throw CliError::usage(QStringLiteral("no site matches that selection"));
    }

    if (reporter.json) {
        nlohmann::ordered_json record;
        record["type"] = "sites";
        record["count"] = listed.size();
        auto categories = nlohmann::ordered_json::array();
        for (const SiteCategory& category : catalog.categories) {
            nlohmann::ordered_json item;
            item["id"] = category.id.toStdString();
            item["name"] = category.name.toStdString();
            item["count"] = catalog.inCategory(category.id).size();
            categories.push_back(std::move(item));
        }
        record["categories"] = std::move(categories);
        auto sites = nlohmann::ordered_json::array();
        for (const SitePtr& site : listed) {
            nlohmann::ordered_json item;
            item["id"] = site->id().toStdString();
            item["name"] = site->name().toStdString();
            item["category"] = site->category().toStdString();
            item["core"] = site->core();
            item["url"] = site->url().toStdString();
            sites.push_back(std::move(item));
        }
        record["sites"] = std::move(sites);
        reporter.emit(record);
        return 0;
    }

    for (const SiteCategory& category : catalog.categories) {
        SiteList group;
        std::copy_if(listed.begin(), listed.end(), std::back_inserter(group),
                     [&](const SitePtr& site) { return site->category() == category.id; });
        if (group.empty()) {
            continue;
        }
        reporter.out(QStringLiteral("%1 (%2)").arg(terminalSafe(category.name)).arg(group.size()));
        for (const SitePtr& site : group) {
            QString line = QStringLiteral("  ") + terminalSafe(site->id()).leftJustified(20) +
                           QLatin1Char(' ') + terminalSafe(site->name());
            if (site->core()) {
                line += QString::fromUtf8("  · core");
            }
            reporter.out(line);
        }
    }
    return 0;
}

}  // namespace tarnwick
