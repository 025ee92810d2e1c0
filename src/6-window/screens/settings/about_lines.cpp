#include "screens/settings/about_lines.h"

#include "app_localizations.h"

namespace tarnwick {

QString feedbackMailto(const QString& address, const SettingsTexts& texts) {
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=") +
           QString::fromLatin1(QUrl::toPercentEncoding(texts.feedbackSubject()));
}

ExcludedLine excludedLine(const ExcludedSite& site, const SettingsTexts& texts,
                          const QLocale& locale) {
    // A profile address with a place for the handle is what gives the platform a manual row.
    const bool manual = site.url && site.url->contains(QStringLiteral("{}"));
    return {texts.excludedName(site.name, manual),
            manual ? PaletteRole::lavender : PaletteRole::muted,
            site.reasonText(catalogueLanguage(locale))};
}

}  // namespace tarnwick
