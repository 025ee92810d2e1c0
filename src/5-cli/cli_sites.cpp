/*
 * Lists the catalogue's sites, either as text grouped by category or as one JSON record. The
 * arguments are parsed first, then the category and core filters narrow the catalogue to a single
 * list that both output forms draw on. An unknown category or an empty selection throws a usage
 * CliError before any of the listing is printed. A call that carries --check is handed on whole to
 * _checkSites.
 */
#include "cli.h"
#include "cli_help.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace tarnwick {

int Cli::_sites(const QStringList& rawArgs) {
    // The check has options of its own; a plain listing keeps its narrow set.
    if (rawArgs.contains(QStringLiteral("--check"))) {
        return _checkSites(rawArgs);
    }
    const Args args =
        Args::parse(rawArgs, QStringLiteral("sites"),
                    {QStringLiteral("json"), QStringLiteral("core"), QStringLiteral("help")},
                    {{QStringLiteral("-h"), QStringLiteral("help")}}, {QStringLiteral("category")});
    // Set before the checks below can throw, so that the reporter is already in JSON mode when
    // their error reaches its fail().
    _reporter.json = args.has(QStringLiteral("json"));
    if (args.has(QStringLiteral("help"))) {
        _reporter.out(CliHelp::sites());
        return 0;
    }
    const SiteCatalog& catalog = *_catalog;
    const QStringList categoryIds = splitList(args.all(QStringLiteral("category")));
    for (const QString& id : categoryIds) {
        // The test is on the category's sites, so a category without sites is refused like one
        // that does not exist.
        if (catalog.inCategory(id).empty()) {
            throw CliError::usage(
                QStringLiteral("unknown category '%1' (see tarnwick sites)").arg(id));
        }
    }
    const bool coreOnly = args.has(QStringLiteral("core"));
    SiteList listed;
    for (const SitePtr& site : catalog.sites) {
        // An exact comparison with ids that splitList lowercased: "Dev" on the command line
        // selects sites whose category is "dev".
        if (!categoryIds.isEmpty() && !categoryIds.contains(site->category())) {
            continue;
        }
        if (coreOnly && !site->core()) {
            continue;
        }
        listed.push_back(site);
    }
    // Filters that are valid one by one can still leave nothing together, such as --core with a
    // category that has no core site.
    if (listed.empty()) {
        throw CliError::usage(QStringLiteral("no site matches that selection"));
    }

    if (_reporter.json) {
        nlohmann::ordered_json record;
        record["type"] = "sites";
        record["count"] = listed.size();
        auto categories = nlohmann::ordered_json::array();
        for (const SiteCategory& category : catalog.categories) {
            nlohmann::ordered_json item;
            item["id"] = category.id.toStdString();
            item["name"] = category.name.toStdString();
            // Counts the whole category whatever the filters, so these numbers can add up to more
            // than the record's own count.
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
        _reporter.emit(record);
        return 0;
    }

    for (const SiteCategory& category : catalog.categories) {
        SiteList group;
        std::copy_if(listed.begin(), listed.end(), std::back_inserter(group),
                     [&](const SitePtr& site) { return site->category() == category.id; });
        if (group.empty()) {
            continue;
        }
        // Unlike the JSON category counts, this is the number of sites left after filtering.
        _reporter.out(QStringLiteral("%1 (%2)").arg(terminalSafe(category.name)).arg(group.size()));
        for (const SitePtr& site : group) {
            // leftJustified pads but does not cut: an id over 20 characters pushes its name to the
            // right, and the extra blank keeps the two apart.
            QString line = QStringLiteral("  ") + terminalSafe(site->id()).leftJustified(20) +
                           QLatin1Char(' ') + terminalSafe(site->name());
            if (site->core()) {
                line += QString::fromUtf8("  · core");
            }
            _reporter.out(line);
        }
    }
    return 0;
}

}  // namespace tarnwick
