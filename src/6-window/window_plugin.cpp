#include "dialogs/update_dialog.h"
#include "window_entry.h"
#include "window_main.h"

#include <QApplication>

#include <type_traits>

// The window library's one entry, looked up by name by the host in window mode.
extern "C" Q_DECL_EXPORT int tarnwick_window_entry(int& argc, char** argv,
                                                   const tarnwick::WindowStart& start) {
    using namespace tarnwick;
    QApplication app(argc, argv);
    // Everything below ends before the application object does.
    DialogUpdatePresenter updateDialog;
    if (start.presentUpdates) {
        start.presentUpdates(&updateDialog);
    }
    const int code = windowMain(start.updates, start.args);
    if (start.presentUpdates) {
        start.presentUpdates(nullptr);
    }
    return code;
}

static_assert(std::is_same_v<decltype(&tarnwick_window_entry), tarnwick::WindowEntry>);
