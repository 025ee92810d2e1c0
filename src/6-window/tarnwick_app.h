#pragma once

#include <QObject>

#include <memory>

namespace tarnwick {

class AppState;
class MainWindow;

// The root of the interface. Applies the theme and the accessibility factory once and shows the
// main window with the one screen. The language is the state's to follow (InterfaceLanguage);
// the window takes the new locale when the translation changes.
class TarnwickApp : public QObject {
public:
    TarnwickApp();
    ~TarnwickApp() override;

    // Builds and shows the main window over the state; the window lives as long as this.
    MainWindow& show(AppState& state);
    MainWindow* window() const { return _window.get(); }
    // Ends the window; before the state it shows goes away.
    void closeWindow();

private:
    std::unique_ptr<MainWindow> _window;
};

}  // namespace tarnwick
