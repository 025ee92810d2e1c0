#include "startup_overrides.h"

#include "settings.h"

namespace tarnwick {

void applyStartupOverrides(Settings& settings, const QProcessEnvironment& environment) {
    const QString language = environment.value(QStringLiteral("TARNWICK_LANG"));
    if (language == QLatin1String("en") || language == QLatin1String("zh")) {
        settings.setLanguage(language);
    }
    if (environment.value(QStringLiteral("TARNWICK_ACCEPT")) == QLatin1String("1")) {
        settings.setAcceptedUse(true);
    }
}

}  // namespace tarnwick
