#include "site_regions.h"

#include <algorithm>

namespace tarnwick {

bool isRegionCode(const QString& text) {
    return text.size() == 2 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return c.unicode() >= 'a' && c.unicode() <= 'z';
           });
}

bool RegionChoice::covers(const Site& site) const {
    if (site.global() || all) {
        return true;
    }
    return std::any_of(site.regions().begin(), site.regions().end(),
                       [this](const QString& region) { return codes.contains(region); });
}

std::optional<RegionChoice> parseRegionChoice(const QString& text) {
    const QString whole = text.trimmed().toLower();
    if (whole == QLatin1String("all")) {
        return RegionChoice{true, {}};
    }
    RegionChoice choice;
    if (whole == QLatin1String("none")) {
        return choice;
    }
    for (const QString& part : whole.split(QLatin1Char(','))) {
        const QString code = part.trimmed();
        if (!isRegionCode(code)) {
            return std::nullopt;
        }
        if (!choice.codes.contains(code)) {
            choice.codes << code;
        }
    }
    choice.codes.sort();
    return choice;
}

QString regionChoiceText(const RegionChoice& choice) {
    if (choice.all) {
        return QStringLiteral("all");
    }
    return choice.codes.isEmpty() ? QStringLiteral("none") : choice.codes.join(QLatin1Char(','));
}

RegionChoice localeRegions(const QLocale& locale) {
    RegionChoice choice;
    if (locale.language() == QLocale::C || locale.territory() == QLocale::AnyTerritory) {
        return choice;
    }
    const QString code = QLocale::territoryToCode(locale.territory()).toLower();
    if (isRegionCode(code)) {
        choice.codes << code;
    }
    return choice;
}

RegionChoice defaultRegions(const std::optional<QString>& stored, const QLocale& locale) {
    if (stored) {
        if (auto choice = parseRegionChoice(*stored)) {
            return *choice;
        }
    }
    return localeRegions(locale);
}

SiteList sitesInRegions(const SiteList& sites, const RegionChoice& choice) {
    SiteList covered;
    covered.reserve(sites.size());
    std::copy_if(sites.begin(), sites.end(), std::back_inserter(covered),
                 [&](const SitePtr& site) { return choice.covers(*site); });
    return covered;
}

int regionSiteCount(const SiteList& sites, const QString& region) {
    return int(std::count_if(sites.begin(), sites.end(), [&](const SitePtr& site) {
        return site->regions().contains(region);
    }));
}

}  // namespace tarnwick
