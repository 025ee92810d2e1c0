#pragma once

#include "app_localizations.h"

#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include <functional>
#include <memory>

namespace tarnwick {

class Settings;

// Follows the language setting: resolves it once into the interface locale, makes that the
// default QLocale (dates and numbers) and installs the matching translations of the program's
// texts (":/i18n/tarnwick_<locale>.qm", built into the window's libraries) and of Qt's own
// (Debian's qt6-translations-l10n; without it Qt's texts stay English). Installing sends every
// widget a QEvent::LanguageChange.
//
// A change applies inside the settings notification, before the listeners registered after this
// one hear it: the state's screens redraw with the new texts already in place.
class InterfaceLanguage {
public:
    using PreferredLanguages = std::function<QStringList()>;

    explicit InterfaceLanguage(Settings& settings,
                               PreferredLanguages platformLanguages = platformPreferredLanguages);
    ~InterfaceLanguage();
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;

    static QStringList platformPreferredLanguages();

    const QLocale& locale() const { return _locale; }
    // Whether Qt's own translation for the language is installed.
    bool qtTranslationsInstalled() const { return _qtTexts != nullptr; }

    // The platform's preferred languages, for the setting "system"; applies at once.
    void setPlatformLanguages(PreferredLanguages platformLanguages);

private:
    void _follow();
    void _apply(const QLocale& locale);
    void _uninstall();

    Settings& _settings;
    PreferredLanguages _platformLanguages;
    int _listener = 0;
    bool _applied = false;
    QLocale _locale;
    std::unique_ptr<QTranslator> _texts;
    std::unique_ptr<QTranslator> _qtTexts;
};

}  // namespace tarnwick
