#include "window_main.h"

#include "main_window.h"

#include <QApplication>

namespace tarnwick {

int windowMain(MethodMessenger& messenger, const QStringList& args) {
    Q_UNUSED(messenger);
    Q_UNUSED(args);
    MainWindow window;
    window.show();
    return QApplication::exec();
}

}  // namespace tarnwick
