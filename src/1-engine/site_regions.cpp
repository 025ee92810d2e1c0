/*
 * Works out which regional sites to include and filters a site list by that choice. defaultRegions
 * prefers the stored text, read by parseRegionChoice, and otherwise derives a region from the
 * locale name; sitesInRegions then keeps what RegionChoice::covers accepts. Codes are compared
 * exactly, so both ways of making a choice lower-case them first.
 */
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
    // Empty parts are kept by split and then refused, so "cn,,ru" or a trailing comma makes the
    // whole text invalid. So does "all,cn", since "all" counts only on its own.
    for (const QString& part : whole.split(QLatin1Char(','))) {
        const QString code = part.trimmed();
        if (!isRegionCode(code)) {
            return std::nullopt;
        }
        if (!choice.codes.contains(code)) {
            choice.codes << code;
        }
    }
    // Sorted so that "ru,cn" and "cn,ru" compare equal and are written alike.
    choice.codes.sort();
    return choice;
}

QString regionChoiceText(const RegionChoice& choice) {
    if (choice.all) {
        return QStringLiteral("all");
    }
    return choice.codes.isEmpty() ? QStringLiteral("none") : choice.codes.join(QLatin1Char(','));
}

RegionChoice localeRegions(const QString& localeName) {
    RegionChoice choice;
    // "language[_territory][.codeset][@modifier]", or BCP 47's "language[-script][-territory]".
    const QString name = localeName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX")) {
        return choice;
    }
    const QStringList parts = QString(name).replace(QLatin1Char('-'), QLatin1Char('_')).split(u'_');
    QString territory;
    // "zh_Hant_TW" has three parts and a four-letter second one, so TW is taken.
    if (parts.size() > 1) {
        // A script ("Hant") comes before the territory.
        territory = parts.size() > 2 && parts[1].size() == 4 ? parts[2] : parts[1];
    } else {
        const QLocale locale(name);
        if (locale.language() == QLocale::C || locale.territory() == QLocale::AnyTerritory) {
            return choice;
        }
        territory = QLocale::territoryToCode(locale.territory());
    }
    territory = territory.toLower();
    // Drops what is not two letters: "es_419" gives no region.
    if (isRegionCode(territory)) {
        choice.codes << territory;
    }
    return choice;
}

QString systemLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable set to an empty value counts as unset, and the next one is tried.
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) {
            return value;
        }
    }
    return QLocale::system().name();
}

RegionChoice defaultRegions(const std::optional<QString>& stored, const QString& localeName) {
    if (stored) {
        // A stored "none" parses to an empty choice and is kept; only text that does not parse
        // falls back to the locale.
        if (auto choice = parseRegionChoice(*stored)) {
            return *choice;
        }
    }
    return localeRegions(localeName);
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
