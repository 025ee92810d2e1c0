#include "site_selection.h"

#include <QHash>
#include <QSet>

namespace tarnwick {

SiteList selectSites(const SiteCatalog& catalog, const Args& args) {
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

}  // namespace tarnwick
