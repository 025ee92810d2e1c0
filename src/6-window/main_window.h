#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QTimer>

namespace tarnwick {

class Settings;

// The program's icon: the installed one of the icon theme (hicolor), else the same drawing from
// the program's resources (a build that is not installed).
QIcon appIcon();

// The one main window of the desktop program. Its central area stays empty until the
// interface puts its content there.
//
//     MainWindow window;
//     window.keepPlaceIn(settings);   // opens where it was last, and remembers where it goes
//     window.showPlaced();
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize contentSize{1200, 750};
    static constexpr QSize minimumContentSize{1024, 640};
    // Moves and resizes are stored once they have settled this long.
    static constexpr int settleMs = 500;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Takes the size, position and maximised state stored in `settings` by the last run
    // (fitted to the screens there are now; see openingGeometry), and from now on stores them
    // there when they change and when the window closes. The settings outlive the window.
    void keepPlaceIn(Settings& settings);
    // Shows the window, maximised when it was at the end of the last run.
    void showPlaced();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void _placeChanged();
    void _storePlace();

    Settings* _settings = nullptr;
    bool _maximizeOnShow = false;
    QTimer _settle;
};

}  // namespace tarnwick
