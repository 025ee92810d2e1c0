#pragma once

#include <QObject>
#include <QStringList>
#include <QTranslator>

#include <functional>
#include <memory>

namespace tarnwick {

class AppState;
class MainWindow;
class Settings;

// "en" or "zh": the language setting when it is one of them, otherwise the first of the
// preferred languages that is English or Chinese, otherwise "en".
QString interfaceLanguage(const QString& setting, const QStringList& preferredLanguages);

// The root of the interface. Applies the theme and the accessibility factory once, follows the
// language setting (Qt's own texts through its translations, dates and numbers through the
// default QLocale), and shows the main window with the one screen.
//
// Created before the application state, so that it hears each settings notification before
// the state passes it on to the screens: they redraw with the new locale already in place.
class TarnwickApp : public QObject {
public:
    using PreferredLanguages = std::function<QStringList()>;

    explicit TarnwickApp(Settings& settings,
                         PreferredLanguages platformLanguages = defaultPlatformLanguages);
    ~TarnwickApp() override;

    static QStringList defaultPlatformLanguages();

    // The interface language in force: "en" or "zh".
    const QString& language() const { return _language; }
    // Whether Qt's own Chinese texts are installed.
    bool qtTranslationsInstalled() const { return _qtTranslator != nullptr; }

    // Builds and shows the main window over the state; the window lives as long as this.
    MainWindow& show(AppState& state);
    MainWindow* window() const { return _window.get(); }
    // Ends the window; before the state it shows goes away.
    void closeWindow();

private:
    void _followSettings();
    void _apply(const QString& language);

    Settings& _settings;
    PreferredLanguages _platformLanguages;
    int _listener = 0;
    QString _language;
    std::unique_ptr<QTranslator> _qtTranslator;
    std::unique_ptr<MainWindow> _window;
};

}  // namespace tarnwick
