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

bool platformPrefersChinese() {
    return QLocale::system().language() == QLocale::Chinese;
}

}  // namespace tarnwick
