/*
 * Supplies the words of the settings dialog, from its frame through the General page to the About
 * page. Labels and explanations are translated at each call. The version and build values come
 * from constants of the build and are returned without translation, and the catalogue sentences
 * are filled with values the caller passes in.
 */
#include "texts_settings.h"

#include "app_version.h"

namespace tarnwick {

QString SettingsTexts::title() const {
    return tr("Settings");
}
QString SettingsTexts::general() const {
    return tr("General");
}
QString SettingsTexts::about() const {
    return tr("About");
}
// The "v" is part of the translated text, while the number comes from the same constant as
// versionValue(), so the two cannot disagree.
QString SettingsTexts::versionTag() const {
    return tr("v%1").arg(QLatin1String(appVersion));
}
QString SettingsTexts::close() const {
    return tr("Close");
}

QString SettingsTexts::language() const {
    return tr("LANGUAGE");
}
QString SettingsTexts::followSystem() const {
    return tr("Follow the system");
}
QString SettingsTexts::updates() const {
    return tr("UPDATES");
}
QString SettingsTexts::checkAutomatically() const {
    return tr("Check for updates automatically");
}
QString SettingsTexts::updaterSentence() const {
    return tr(
        "Tarnwick's built-in updater checks its update feed quietly in the background, "
        "at most once a day.");
}
QString SettingsTexts::checkNow() const {
    return tr("Check now");
}
// This and the next two texts are the separate outcomes of asking for an update check: it opened,
// the build has no updater, or it could not start.
QString SettingsTexts::updateStarted() const {
    return tr("The update window opened.");
}
QString SettingsTexts::updateUnavailable() const {
    return tr("This build has no updater.");
}
QString SettingsTexts::updateFailed() const {
    return tr("The update check could not start.");
}

QString SettingsTexts::version() const {
    return tr("Version");
}
QString SettingsTexts::versionValue() const {
    return QLatin1String(appVersion);
}
QString SettingsTexts::build() const {
    return tr("Build");
}
// Plain digits without group separators, whatever the locale: 1200 stays "1200".
QString SettingsTexts::buildValue() const {
    return QString::number(appBuild);
}
QString SettingsTexts::privacyPolicy() const {
    return tr("Privacy policy");
}
QString SettingsTexts::feedback() const {
    return tr("Feedback");
}
QString SettingsTexts::feedbackSubject() const {
    return tr("Tarnwick");
}
QString SettingsTexts::dataSources() const {
    return tr("DATA SOURCES");
}
// For a catalogue with a single upstream. 250, "Example" and "MIT" give "250 public sites from the
// Example catalogue, licensed MIT."
QString SettingsTexts::sitesFrom(int count, const QString& upstream, const QString& license) const {
    // One multi-argument arg(), so a "%1" inside a catalogue value is not substituted again.
    return tr("%1 public sites from the %2 catalogue, licensed %3.")
        .arg(QString::number(count), upstream, license);
}
// Ends in a colon because the lists follow it, so it does not stand alone as a sentence.
QString SettingsTexts::sitesFromLists(int count) const {
    return tr("%1 public sites from these public site lists, each under its own licence:")
        .arg(QString::number(count));
}
// The date goes in exactly as passed; any formatting for the locale is up to the caller.
QString SettingsTexts::catalogueGenerated(const QString& generated) const {
    return tr("Catalogue generated %1.").arg(generated);
}
QString SettingsTexts::manualAndNotIncluded() const {
    return tr("Manual and not included");
}
QString SettingsTexts::manualExplanation() const {
    return tr(
        "Some platforms cannot be checked automatically. When a public profile page "
        "exists, it appears in every result as a manual row with a link; platforms with "
        "no public profile page are left out.");
}
// The trailing spaces separate this run from the text that follows on the same line, so a
// translation must keep them. "Example" gives "Example  [Manual]  " when manual and "Example  "
// when not.
QString SettingsTexts::excludedName(const QString& name, bool manual) const {
    if (manual) {
        return tr("%1  [Manual]  ").arg(name);
    }
    return tr("%1  ").arg(name);
}
QString SettingsTexts::privacy() const {
    return tr(
        "Profile checks go directly from your computer to each site. Nothing about your "
        "searches is uploaded.");
}
QString SettingsTexts::independence() const {
    return tr(
        "Tarnwick is an independent tool. It is not affiliated with, endorsed by, or "
        "sponsored by any of the sites it checks.");
}

}  // namespace tarnwick
