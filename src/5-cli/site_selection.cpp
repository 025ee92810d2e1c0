/*
 * Turns the --region, --site, --category and --core arguments into a region choice and a list of
 * catalogue sites. selectSites settles the regions first through chosenRegions, then either takes
 * the whole scope of those regions or gathers site ids in a set. The set has no order, so a final
 * walk over the catalogue builds the result in catalogue order. Wrong input leaves as a usage
 * CliError.
 */
#include "site_selection.h"

#include "settings.h"

#include <QHash>
#include <QSet>

namespace tarnwick {

RegionChoice chosenRegions(const SiteCatalog& catalog, const Args& args) {
    const std::optional<QString> given = args.value(QStringLiteral("region"));
    if (!given) {
        return defaultRegions(Settings::storedScanRegions(), systemLocaleName());
    }
    const std::optional<RegionChoice> choice = parseRegionChoice(*given);
    if (!choice) {
        throw CliError::usage(
            QStringLiteral("--region takes two-letter codes separated by commas, all or none, "
                           "not '%1'")
                .arg(*given));
    }
    // Only a typed --region reaches this test against the catalogue; the default returned above
    // does not pass through it.
    const QStringList known = catalog.regions();
    for (const QString& code : choice->codes) {
        if (!known.contains(code)) {
            throw CliError::usage(
                QStringLiteral("no site of the catalogue is in region '%1' (regions: %2)")
                    .arg(code, known.isEmpty() ? QStringLiteral("none")
                                               : known.join(QLatin1String(", "))));
        }
    }
    return *choice;
}

bool narrowsSelection(const Args& args) {
    return !args.all(QStringLiteral("site")).isEmpty() ||
           !args.all(QStringLiteral("category")).isEmpty() || args.has(QStringLiteral("core"));
}

SiteList selectSites(const SiteCatalog& catalog, const Args& args) {
    const QStringList siteIds = splitList(args.all(QStringLiteral("site")));
    const QStringList categoryIds = splitList(args.all(QStringLiteral("category")));
    const bool core = args.has(QStringLiteral("core"));
    // Settled even when --site or --core alone decides the result, so an unknown region is an
    // error beside those options too.
    const RegionChoice regions = chosenRegions(catalog, args);
    if (siteIds.isEmpty() && categoryIds.isEmpty() && !core) {
        SiteList scope = sitesInRegions(catalog.sites, regions);
        if (scope.empty()) {
            throw CliError::usage(
                QStringLiteral("that site selection is empty (see tarnwick sites)"));
        }
        return scope;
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
        // insert() replaces an existing key, so the walk goes backwards: of two ids that differ
        // only in case, the earlier site is written last and wins.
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
        // Tested before the region filter: a category with no site in the chosen regions is not
        // reported as unknown, it just adds nothing.
        const SiteList& inCategory = catalog.inCategory(id);
        if (inCategory.empty()) {
            throw CliError::usage(
                QStringLiteral("unknown category '%1' (see tarnwick sites)").arg(id));
        }
        for (const SitePtr& site : inCategory) {
            if (regions.covers(*site)) {
                chosen.insert(site->id());
            }
        }
    }
    SiteList selection;
    // Two catalogue entries with the same id would both match `chosen`; only the first is taken.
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

}  // namespace tarnwick
