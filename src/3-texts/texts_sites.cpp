/*
 * Turns the data of a site check into the words and colours shown to the user. siteHealthLabel and
 * siteHealthColor index one constant table by the enum's value, and a compile-time check holds
 * that table to the enum's order. The SitesTexts methods keep no state and look their texts up at
 * each call, so a change of translation shows at the next call. The English source text is itself
 * the lookup key, so rewording it detaches its existing translations.
 */
#include "texts_sites.h"

#include "enum_table.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>

namespace tarnwick {

namespace {

struct HealthRow {
    SiteHealth health;
    const char* label;  // English; translated under the context "SiteHealth"
    PaletteRole color;  // the colour of the verdict the same finding has in the results
};

// One row per health, in declaration order.
constexpr std::array<HealthRow, allSiteHealths.size()> healthRows = {{
    {SiteHealth::healthy, QT_TRANSLATE_NOOP("SiteHealth", "Healthy"), PaletteRole::accent},
    {SiteHealth::ruleBroken, QT_TRANSLATE_NOOP("SiteHealth", "Rule broken"), PaletteRole::red},
    {SiteHealth::falsePositive, QT_TRANSLATE_NOOP("SiteHealth", "False positive"),
     PaletteRole::red},
    {SiteHealth::blocked, QT_TRANSLATE_NOOP("SiteHealth", "Blocked"), PaletteRole::amber},
    {SiteHealth::failed, QT_TRANSLATE_NOOP("SiteHealth", "Check failed"), PaletteRole::blue},
    {SiteHealth::unchecked, QT_TRANSLATE_NOOP("SiteHealth", "Unchecked"), PaletteRole::faint},
}};
// The two lookups below use the enum's value as the index, so a row out of place would give
// another health's label and colour. A row left out would not fail by itself: the array would end
// in a zero-filled row with a null label.
static_assert(rowsFollowEnum(healthRows, &HealthRow::health),
              "every site health needs its row, in declaration order");

}  // namespace

QString siteHealthLabel(SiteHealth health) {
    // The context must equal the one in the table's QT_TRANSLATE_NOOP marks; under another one the
    // lookup finds no translation and gives back the English label.
    return QCoreApplication::translate("SiteHealth", healthRows[std::size_t(health)].label);
}

PaletteRole siteHealthColor(SiteHealth health) {
    return healthRows[std::size_t(health)].color;
}

QString SitesTexts::page() const {
    return tr("Sites");
}
QString SitesTexts::siteChecks() const {
    return tr("SITE CHECKS");
}
QString SitesTexts::explanation() const {
    // "Unclear" is the label that Verdict::unclear has in verdicts.cpp, and the 30 days appear
    // again in staleNote, so these texts have to change together.
    return tr(
        "A check asks each site for a handle known to have a profile there and for a "
        "made-up one, straight from this computer. Where a site's rule gets either "
        "wrong, its answers of that kind show as Unclear in scans for the next 30 days.");
}
QString SitesTexts::neverChecked() const {
    return tr("The sites have not been checked on this computer yet.");
}
QString SitesTexts::lastChecked(const QString& when) const {
    return tr("Last checked %1").arg(when);
}
QString SitesTexts::checkAll() const {
    return tr("Check all sites");
}
QString SitesTexts::stop() const {
    return tr("Stop");
}
QString SitesTexts::progress(int done, int total) const {
    // Chained arg calls are enough here because the first value is a number and cannot bring in a
    // place holder: 3 and 40 give "3 of 40 requests".
    return tr("%1 of %2 requests").arg(done).arg(total);
}
QString SitesTexts::scanRunning() const {
    return tr("A scan is running. The check can start when it ends.");
}
QString SitesTexts::needsAttention() const {
    return tr("NEEDS ATTENTION");
}
QString SitesTexts::allHealthy() const {
    return tr("Every site that could be checked passed.");
}
QString SitesTexts::regions() const {
    return tr("Regions");
}
QString SitesTexts::regionsExplanation() const {
    return tr(
        "A scan of all sites covers the sites used everywhere and the sites of the regions "
        "switched on here. Until you choose, the region of your system's locale is on.");
}
QString SitesTexts::noRegions() const {
    return tr("The catalogue has no regional sites.");
}
QString SitesTexts::regionSwitch(const QString& name, int count) const {
    // tr replaces %n with the count and picks the plural form before arg puts the name in, so the
    // name takes no part in the choice. Without a translation that supplies plural forms, the
    // "(s)" shows as written.
    return tr("%1, %n site(s)", nullptr, count).arg(name);
}
QString SitesTexts::notSaved(const QString& reason) const {
    return tr("The check's outcome could not be saved: %1").arg(reason);
}
QString SitesTexts::claimedSeen(const QString& handle, const QString& outcome) const {
    // Both values go in with one call, so a "%2" inside the handle is not taken for the place of
    // the outcome.
    return tr("Known profile @%1: %2").arg(handle, outcome);
}
QString SitesTexts::absentSeen(const QString& handle, const QString& outcome) const {
    return tr("Made-up handle @%1: %2").arg(handle, outcome);
}
QString SitesTexts::noClaimed() const {
    return tr("No known profile to check with.");
}
QString SitesTexts::noAbsent() const {
    return tr("No made-up handle fits this site's username rule.");
}
QString SitesTexts::noAnswer() const {
    // In lower case because it follows the colon of claimedSeen or absentSeen.
    return tr("no result");
}
// The known profile comes first, then the made-up handle. For example, a claimed probe of "blue"
// with the verdict notFound and code 404, and no absent probe, gives "Known profile @blue: Not
// found (404) · No made-up handle fits this site's username rule."
QString SitesTexts::seen(const SiteHealthEntry& entry, QString (*label)(Verdict)) const {
    // "Not found (404)", "No answer (Network: Connection refused)", "no result".
    const auto outcome = [&](const HealthProbe& probe) {
        // The label function takes a plain Verdict, so a probe without one has to be answered
        // before the call.
        if (!probe.verdict) {
            return noAnswer();
        }
        QString text = label(*probe.verdict);
        // A code wins over a detail: with both present only the code is shown, and with neither
        // the label stands alone.
        if (probe.code) {
            text += QStringLiteral(" (%1)").arg(*probe.code);
        } else if (probe.detail) {
            text += QStringLiteral(" (%1)").arg(*probe.detail);
        }
        return text;
    };
    // Without a known profile the line ends here, and the made-up handle is not mentioned even if
    // the entry has one.
    if (!entry.claimed) {
        return noClaimed();
    }
    QStringList parts{claimedSeen(entry.claimed->handle, outcome(*entry.claimed))};
    parts << (entry.absent ? absentSeen(entry.absent->handle, outcome(*entry.absent)) : noAbsent());
    return parts.join(QString::fromUtf8(" · "));
}

QString SitesTexts::siteCheck() const {
    return tr("Site check");
}
QString SitesTexts::checkDatePattern() const {
    // The pattern is translated too, so that a language can put day, month and year in its own
    // order. A translation must keep to QLocale's format letters.
    return tr("MMM d, yyyy");
}
QString SitesTexts::falsePositiveNote(const QString& date) const {
    return tr("This site's rule failed its self-check on %1: it reported a profile for a "
              "handle that does not exist.")
        .arg(date);
}
QString SitesTexts::ruleBrokenNote(const QString& date) const {
    return tr("This site's rule failed its self-check on %1: it did not find a profile that "
              "is known to exist.")
        .arg(date);
}
QString SitesTexts::staleNote() const {
    // The number of days is part of the text and not passed in, so it does not follow a change of
    // the limit elsewhere.
    return tr("That check is more than 30 days old, so it no longer changes results.");
}

}  // namespace tarnwick
