/*
 * Settles which of the supported languages the interface uses, then loads its texts and names
 * catalogue categories in it. The locale from interfaceLocale is meant to be passed to the other
 * functions, so that all of them agree on one language.
 */
#include "app_localizations.h"

namespace tarnwick {

bool loadInterfaceTexts(QTranslator& translator, const QLocale& locale) {
    return translator.load(locale, QStringLiteral("tarnwick"), QStringLiteral("_"),
                           QStringLiteral(":/i18n"));
}

QLocale interfaceLocale(const QString& setting, const QStringList& preferredLanguages) {
    for (const InterfaceLanguageRow& row : interfaceLanguages) {
        // An exact, case-sensitive match: "zh" is taken, while "ZH" falls through to the preferred
        // languages.
        if (setting == QLatin1String(row.setting)) {
            return row.locale();
        }
    }
    for (const QString& tag : preferredLanguages) {
        // Only the language counts, not script or country, so "zh-TW" also gets the Simplified
        // Chinese row. With "de-DE", "ru-RU", "en-US" the first tag matches no row and the second
        // gives Russian.
        const QLocale::Language language = QLocale(tag).language();
        for (const InterfaceLanguageRow& row : interfaceLanguages) {
            if (language == row.language) {
                return row.locale();
            }
        }
    }
    return interfaceLanguages.front().locale();
}

QString catalogueLanguage(const QLocale& locale) {
    return QLocale::languageToCode(locale.language());
}

QString categoryDisplayName(const SiteCatalog& catalog, const QString& id, const QLocale& locale) {
    return catalog.categoryName(id, catalogueLanguage(locale));
}

}  // namespace tarnwick
