#pragma once

// Which regional sites a scan covers besides the global ones, and the default that follows the
// person's locale.

#include "site.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarnwick {

// Two lower-case ASCII letters, the form of an ISO 3166-1 alpha-2 code.
bool isRegionCode(const QString& text);

struct RegionChoice {
    // Every region the catalogue has, present or future.
    bool all = false;
    // Lower-case two-letter codes, sorted, once each; ignored when `all` is set.
    QStringList codes;

    bool covers(const Site& site) const;
    bool operator==(const RegionChoice&) const = default;
};

// "all", "none" or comma-separated codes ("cn,ru"), spaces and letter case ignored. None when
// the text is none of these.
std::optional<RegionChoice> parseRegionChoice(const QString& text);
// The form parseRegionChoice reads back: "all", "none" or "cn,ru".
QString regionChoiceText(const RegionChoice& choice);
// The territory of a locale name as a region ("zh_CN" and "en_RU.UTF-8" give cn and ru, whatever
// the language); for a name without one ("ru"), the language's usual territory; none for C and
// POSIX.
RegionChoice localeRegions(const QString& localeName);
// The name of the locale the process was started in (LC_ALL, LC_MESSAGES, then LANG), which
// keeps a territory that QLocale drops when it has no data for it with that language.
QString systemLocaleName();
// The stored choice when it reads as one, otherwise the locale's.
RegionChoice defaultRegions(const std::optional<QString>& stored, const QString& localeName);
// The sites the choice covers, in their order: every global site and those of the regions.
SiteList sitesInRegions(const SiteList& sites, const RegionChoice& choice);
// How many of the sites carry the region.
int regionSiteCount(const SiteList& sites, const QString& region);

}  // namespace tarnwick
