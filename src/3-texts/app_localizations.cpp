#include "app_localizations.h"

#include <QLocale>

namespace tarnwick {

const L& L::en() {
    static const LEn set;
    return set;
}

const L& L::zh() {
    static const LZh set;
    return set;
}

const L& L::forLanguage(const QString& language) {
    if (language == QLatin1String("en")) {
        return en();
    }
    if (language == QLatin1String("zh")) {
        return zh();
    }
    return platformPrefersChinese() ? zh() : en();
}

bool prefersChinese(const QStringList& preferredLanguages) {
    for (const QString& tag : preferredLanguages) {
        const QLocale::Language language = QLocale(tag).language();
        if (language == QLocale::Chinese) {
            return true;
        }
        if (language == QLocale::English) {
            return false;
        }
    }
    return false;
}

bool platformPrefersChinese() {
    return prefersChinese(QLocale::system().uiLanguages());
}

}  // namespace tarnwick
