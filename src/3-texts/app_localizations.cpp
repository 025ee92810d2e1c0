#include "app_localizations.h"

namespace tarnwick {

QLocale interfaceLocale(const QString& setting, const QStringList& preferredLanguages) {
    for (const InterfaceLanguageRow& row : interfaceLanguages) {
        if (setting == QLatin1String(row.setting)) {
            return row.locale();
        }
    }
    for (const QString& tag : preferredLanguages) {
        const QLocale::Language language = QLocale(tag).language();
        for (const InterfaceLanguageRow& row : interfaceLanguages) {
            if (language == row.language) {
                return row.locale();
            }
        }
    }
    return interfaceLanguages.front().locale();
}

CatalogueLanguage catalogueLanguage(const QLocale& locale) {
    return locale.language() == QLocale::Chinese ? CatalogueLanguage::chinese
                                                 : CatalogueLanguage::english;
}

}  // namespace tarnwick
