#include "tarnwick_app.h"

#include "accessibility/accessible_controls.h"
#include "app_localizations.h"
#include "app_state.h"
#include "main_window.h"
#include "settings.h"
#include "theme/app_style.h"

#include <QApplication>
#if __has_include("screens/shell.h")
#include "screens/shell.h"
#define TARNWICK_HAS_SHELL 1
#endif
#include <QLibraryInfo>
#include <QLocale>

namespace tarnwick {

namespace {

QLocale localeOf(const QString& language) {
    return language == QLatin1String("zh")
               ? QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China)
               : QLocale(QLocale::English, QLocale::UnitedStates);
}

}  // namespace

QString interfaceLanguage(const QString& setting, const QStringList& preferredLanguages) {
    if (setting == QLatin1String("en") || setting == QLatin1String("zh")) {
        return setting;
    }
    return prefersChinese(preferredLanguages) ? QStringLiteral("zh") : QStringLiteral("en");
}

QStringList TarnwickApp::defaultPlatformLanguages() {
    return QLocale::system().uiLanguages();
}

TarnwickApp::TarnwickApp(Settings& settings, PreferredLanguages platformLanguages)
    : _settings(settings), _platformLanguages(std::move(platformLanguages)) {
    static bool themed = false;
    if (!themed) {
        themed = true;
        applyTheme(*qApp);
        installAccessibility();
        // Docks and window lists match the window to the installed desktop entry and its icon.
        QGuiApplication::setDesktopFileName(QStringLiteral("tarnwick"));
    }
    _listener = _settings.addListener([this] { _followSettings(); });
    _followSettings();
}

TarnwickApp::~TarnwickApp() {
    _settings.removeListener(_listener);
    _window.reset();
    if (_qtTranslator) {
        QCoreApplication::removeTranslator(_qtTranslator.get());
    }
}

void TarnwickApp::closeWindow() {
    _window.reset();
}

void TarnwickApp::_followSettings() {
    const QString language = interfaceLanguage(_settings.language(), _platformLanguages());
    if (language != _language) {
        _apply(language);
    }
}

void TarnwickApp::_apply(const QString& language) {
    _language = language;
    QLocale::setDefault(localeOf(language));
    if (_qtTranslator) {
        QCoreApplication::removeTranslator(_qtTranslator.get());
        _qtTranslator.reset();
    }
    if (language == QLatin1String("zh")) {
        auto translator = std::make_unique<QTranslator>();
        // Debian's qt6-translations-l10n; without it Qt's own texts stay English.
        if (translator->load(QStringLiteral("qtbase_zh_CN"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator.get());
            _qtTranslator = std::move(translator);
        }
    }
    // Widgets that read the locale when they paint (dates, numbers) repaint now; the screens
    // themselves redraw from the state's notification that follows this one.
    if (_window) {
        _window->setLocale(QLocale());
        _window->update();
    }
}

MainWindow& TarnwickApp::show(AppState& state) {
    _window = std::make_unique<MainWindow>();
    _window->keepPlaceIn(state.settings());
#ifdef TARNWICK_HAS_SHELL
    _window->setCentralWidget(new Shell(state));
#endif
    _window->showPlaced();
    return *_window;
}

}  // namespace tarnwick
