/*
 * Keeps the application's translators and default locale in step with the language setting. The
 * constructor, the settings listener and setPlatformLanguages() all lead to _follow(), which calls
 * _apply() only when the resolved locale differs or none was applied yet.
 */
#include "interface_language.h"

#include "app_localizations.h"
#include "settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace tarnwick {

namespace {

// installTranslator() takes no ownership, so the caller must keep the returned pointer for as long
// as the translator is in use. A failed load gives null.
std::unique_ptr<QTranslator> installed(std::unique_ptr<QTranslator> translator, bool loaded) {
    if (!loaded) {
        return nullptr;
    }
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

}  // namespace

QStringList InterfaceLanguage::platformPreferredLanguages() {
    return QLocale::system().uiLanguages();
}

InterfaceLanguage::InterfaceLanguage(Settings& settings, PreferredLanguages platformLanguages)
    : _settings(settings), _platformLanguages(std::move(platformLanguages)) {
    _listener = _settings.addListener([this] { _follow(); });
    _follow();
}

InterfaceLanguage::~InterfaceLanguage() {
    _settings.removeListener(_listener);
    _uninstall();
}

void InterfaceLanguage::setPlatformLanguages(PreferredLanguages platformLanguages) {
    _platformLanguages = std::move(platformLanguages);
    _follow();
}

void InterfaceLanguage::_follow() {
    const QLocale locale = interfaceLocale(_settings.language(), _platformLanguages());
    if (!_applied || locale != _locale) {
        _apply(locale);
    }
}

void InterfaceLanguage::_apply(const QLocale& locale) {
    _applied = true;
    _locale = locale;
    // Set before any translator changes, so that widgets handling the resulting LanguageChange
    // already format with the new locale.
    QLocale::setDefault(locale);
    _uninstall();
    auto texts = std::make_unique<QTranslator>();
    const bool textsLoaded = loadInterfaceTexts(*texts, locale);
    _texts = installed(std::move(texts), textsLoaded);
    // Qt's built-in texts are English. On a switch to English _qtTexts stays null after
    // _uninstall(), and qtTranslationsInstalled() answers false.
    if (locale.language() != QLocale::English) {
        auto qtTexts = std::make_unique<QTranslator>();
        const bool qtLoaded = qtTexts->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                            QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        _qtTexts = installed(std::move(qtTexts), qtLoaded);
    }
}

void InterfaceLanguage::_uninstall() {
    for (std::unique_ptr<QTranslator>* translator : {&_texts, &_qtTexts}) {
        if (*translator) {
            QCoreApplication::removeTranslator(translator->get());
            translator->reset();
        }
    }
}

}  // namespace tarnwick
