/*
 * Copies two environment variables into the stored settings; the language must equal a row's
 * setting text, case included, so "EN" changes nothing.
 */
#include "startup_overrides.h"

#include "app_localizations.h"
#include "settings.h"

namespace tarnwick {

void applyStartupOverrides(Settings& settings, const QProcessEnvironment& environment) {
    const QString language = environment.value(QStringLiteral("TARNWICK_LANG"));
    for (const InterfaceLanguageRow& row : interfaceLanguages) {
        if (language == QLatin1String(row.setting)) {
            settings.setLanguage(language);
        }
    }
    // Can only give acceptance: "0" does not withdraw one stored earlier.
    if (environment.value(QStringLiteral("TARNWICK_ACCEPT")) == QLatin1String("1")) {
        settings.setAcceptedUse(true);
    }
}

}  // namespace tarnwick
