#pragma once

#include <QMainWindow>

namespace tarnwick {

// The one main window of the desktop program. Its central area stays empty until the
// interface puts its content there.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize contentSize{1200, 750};
    static constexpr QSize minimumContentSize{1024, 640};

    explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace tarnwick
