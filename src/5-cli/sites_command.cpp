/*
 * Implements `sites` in two forms: a plain listing of the catalogue and, with --check, the
 * self-check that checkSites carries out. The constructor declares a separate option set for each
 * form. execute parses the arguments, sets the reporter's flags, answers --help and only then
 * branches. The listing filters the catalogue by category and by core set or regions, and goes out
 * as one JSON record or as text grouped by category.
 */
#include "sites_command.h"

#include "common_options.h"
#include "scan_records.h"
#include "site.h"
#include "site_keys.h"
#include "site_regions.h"
#include "site_selection.h"
#include "sites_check_mode.h"

#include <QHash>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace tarnwick {

namespace {

// The listing's lines, category by category.
QString sitesText(const SiteCatalog& catalog, const SiteList& listed) {
    QString text;
    // Grouping first lets the output follow the order of catalog.categories while the sites inside
    // a group keep the order of `listed`.
    QHash<QString, SiteList> byCategory;
    for (const SitePtr& site : listed) {
        byCategory[site->category()].push_back(site);
    }
    // A listed site whose category is not among these gets no line, and a category without listed
    // sites gets no heading.
    for (const SiteCategory& category : catalog.categories) {
        const auto group = byCategory.constFind(category.id);
        if (group == byCategory.constEnd()) {
            continue;
        }
        // The number is that of the listed sites, so it shrinks with --core or --region, unlike
        // the counts in the JSON record.
        text += QStringLiteral("%1 (%2)\n").arg(terminalSafe(category.name)).arg(group->size());
        for (const SitePtr& site : *group) {
            text += QLatin1String("  ");
            text += terminalSafe(site->id()).leftJustified(20);
            text += QLatin1Char(' ');
            text += terminalSafe(site->name());
            if (site->core()) {
                text += QStringLiteral(u"  · core");
            }
            // Region codes are shown for regional sites only, joined by commas, as in "cn,ru".
            if (!site->global()) {
                text += QStringLiteral(u"  · ");
                text += terminalSafe(site->regions().join(u','));
            }
            text += QLatin1Char('\n');
        }
    }
    return text;
}

}  // namespace

SitesCommand::SitesCommand() {
    name = QStringLiteral("sites");
    description = QStringLiteral("List the sites the scan can query");
    usage = QStringLiteral("[options]");
    examples = {QStringLiteral("tarnwick sites --category social")};

    // These belong to the plain listing; --site, --quiet and the scan settings are declared only
    // for the mode below.
    options = {
        {.name = QStringLiteral("json"), .summary = QStringLiteral("One JSON record")},
        coreOption(),
        categoryOption(),
        regionOption(),
        helpOption(QStringLiteral("Show the help of sites")),
    };
    // `--check`: the self-check of the selected sites' rules, with options much like a scan's.
    modes = {{
        .flag = QStringLiteral("check"),
        .options =
            {
                {.name = QStringLiteral("check"),
                 .summary = QStringLiteral(
                     "Check the rule of each site with a known profile and a made-up handle")},
                siteOption(),
                categoryOption(),
                coreOption(),
                regionOption(),
                timeoutOption(),
                concurrencyOption(QStringLiteral("Parallel requests (default %1, max 32)"),
                                  QStringLiteral("Parallel requests, 1 to 32")),
                jsonOption(QStringLiteral("One JSON object per line (check, checkSummary)"),
                           QStringLiteral("One JSON object per line")),
                proxyOption(
                    QStringLiteral("Send every request through this proxy, as a scan does")),
                noProxyOption(QStringLiteral("Ignore the proxy environment")),
                quietOption(),
                helpOption(QStringLiteral("Show the help of sites")),
            },
    }};
}

// Builds the listing's usage line and the check's option list from the declared options, so a
// change there shows up here. The usage line of --check is fixed text and has to be edited by
// hand.
QString SitesCommand::help() const {
    // front() needs a mode to exist; the constructor sets exactly one, the check.
    const CommandMode& check = modes.front();
    std::vector<CommandOption> checkOptions;
    // --check has its own usage line and paragraph in the text, so it and --help are left out of
    // the option list.
    for (const CommandOption& option : check.options) {
        if (option.name != check.flag && option.name != QLatin1String("help")) {
            checkOptions.push_back(option);
        }
    }
    return QString::fromUtf8(
               "tarnwick sites — list the sites a scan can query\n"
               "\n"
               "Usage:\n") +
           QStringLiteral("  tarnwick sites %1\n").arg(bracketedOptions(options)) +
           QStringLiteral(
               "  tarnwick sites --check [--site <id>] [--category <id>] [--core] [options]\n"
               "\n"
               "The first column is the id accepted by `scan --site`; the last is the\n"
               "category id accepted by `scan --category`. A regional site's line ends with\n"
               "its region codes; all sites are those used everywhere plus the chosen regions.\n"
               "\n"
               "--check tests each selected site's rule from this computer: a handle known to\n"
               "have a profile there must be found, and a made-up one must not be. Later\n"
               "scans answer \"unclear\" where a site's rule failed its check (for 30 days).\n"
               "\n"
               "Check options:\n") +
           optionLines(checkOptions) +
           QStringLiteral(
               "\n"
               "Health: healthy, ruleBroken (the known profile was not found), falsePositive\n"
               "(the made-up handle was found), blocked, failed, unchecked (no known profile).\n"
               "Exit 0 when every checked site is healthy, 1 when any is not, 4 when the\n"
               "proxy could not be used or the outcome could not be saved.\n");
}

int SitesCommand::execute(CommandContext& context, const QStringList& rawArgs) const {
    // A reference into the context, so the flags set below are the ones checkSites sees when it is
    // handed the same context.
    Reporter& reporter = context.reporter;
    // The check has options of its own; a plain listing keeps its narrow set.
    const Args args = parse(rawArgs);
    const bool checking = modeOf(rawArgs) != nullptr;
    reporter.json = args.has(QStringLiteral("json"));
    // --quiet is an option of the check alone, so it is asked for only in that mode.
    if (checking && args.has(QStringLiteral("quiet"))) {
        reporter.quiet = true;
    }
    // Answered before ids and regions are looked up, so an unknown category or region does not
    // hide the help.
    if (args.has(QStringLiteral("help"))) {
        reporter.out(help());
        return 0;
    }
    if (checking) {
        return checkSites(context, args);
    }
    const SiteCatalog& catalog = *context.catalog;
    const QStringList categoryIds = splitList(args.all(QStringLiteral("category")));
    // Without this test an unknown id beside a valid one would be dropped silently, since the
    // filter below only compares and never complains.
    for (const QString& id : categoryIds) {
        if (catalog.inCategory(id).empty()) {
            throw CliError::usage(
                QStringLiteral("unknown category '%1' (see tarnwick sites)").arg(id));
        }
    }
    const bool coreOnly = args.has(QStringLiteral("core"));
    // The core set is the same everywhere; otherwise the chosen regions bound the list.
    const RegionChoice regions = chosenRegions(catalog, args);
    SiteList listed;
    for (const SitePtr& site : catalog.sites) {
        if (!categoryIds.isEmpty() && !categoryIds.contains(site->category())) {
            continue;
        }
        // With --core the regions are not consulted: `--core --region cn` lists the whole core
        // set, whatever regions its sites have. The region value has still been validated above,
        // so an unknown code remains an error.
        if (coreOnly ? !site->core() : !regions.covers(*site)) {
            continue;
        }
        listed.push_back(site);
    }
    if (listed.empty()) {
        throw CliError::usage(QStringLiteral("no site matches that selection"));
    }

    if (reporter.json) {
        // These counts describe the chosen regions, not the filtered list. A category with 12
        // sites, 9 of them covered and 3 core, is reported with 9 even when --core lists only
        // those 3. Categories with a count of 0 are included.
        std::vector<CategoryCount> categories;
        for (const SiteCategory& category : catalog.categories) {
            const SiteList& members = catalog.inCategory(category.id);
            categories.push_back(
                {category.id, category.name,
                 std::count_if(members.begin(), members.end(),
                               [&](const SitePtr& site) { return regions.covers(*site); })});
        }
        auto sites = nlohmann::ordered_json::array();
        for (const SitePtr& site : listed) {
            sites.push_back(siteRecord(site->data()));
        }
        reporter.emit(sitesRecord(categories, std::move(sites)));
        return 0;
    }

    // Written at once: two thousand lines, one write.
    QString text = sitesText(catalog, listed);
    // Drops the newline that ends the last line. The text is empty when no listed site's category
    // is in catalog.categories, and then nothing is printed.
    if (!text.isEmpty()) {
        text.chop(1);
        reporter.out(text);
    }
    return 0;
}

}  // namespace tarnwick
