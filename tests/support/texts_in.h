#pragma once

#include "app_localizations.h"
#include "interface_language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace tarnwick::test {

// The interface texts of one language for a test's scope, as the language setting installs
// them: the program's translation (built into the state library, which the test links) and the
// default locale. A value of the language setting ("en", "zh", "ru"); the English is the code's
// own, with its plural forms.
class TextsIn {
public:
    explicit TextsIn(const char* language)
        : _locale(interfaceLocale(QLatin1String(language), {})), _previous(QLocale()) {
        if (loadInterfaceTexts(_translator, _locale)) {
            QCoreApplication::installTranslator(&_translator);
        }
        QLocale::setDefault(_locale);
    }
    ~TextsIn() {
        QCoreApplication::removeTranslator(&_translator);
        QLocale::setDefault(_previous);
    }
    TextsIn(const TextsIn&) = delete;
    TextsIn& operator=(const TextsIn&) = delete;

    bool loaded() const { return !_translator.isEmpty(); }

private:
    QLocale _locale;
    QLocale _previous;
    QTranslator _translator;
};

// The text `make` gives in a language.
template <typename Make>
auto inLanguage(const char* language, Make make) {
    const TextsIn texts(language);
    return make();
}

}  // namespace tarnwick::test
