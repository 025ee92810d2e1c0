#include "window_library.h"

#include "method_channel.h"
#include "updater.h"
#include "window_entry.h"

#include <cstdio>

#include <dlfcn.h>

namespace tarnwick {

bool displayAvailable() {
#ifdef Q_OS_MACOS
    return true;
#else
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#endif
}

int runWindow(int& argc, char** argv, const QStringList& args) {
    if (!displayAvailable()) {
        std::fputs(
            "tarnwick: the window needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
            "the command line works without one: tarnwick --cli <command>, or the tarnwick "
            "launcher\n",
            stderr);
        return 1;
    }
    // Opened from the host itself, so the host's run path finds it beside the other
    // libraries, in the build tree as when installed. Never closed: Qt Gui does not unload.
    void* library = dlopen(TARNWICK_WINDOW_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "tarnwick: could not open the window library: %s\n", dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<WindowEntry>(dlsym(library, windowEntryName));
    if (!entry) {
        std::fprintf(stderr, "tarnwick: the window library has no entry: %s\n", dlerror());
        return 1;
    }
    WindowStart start;
    start.args = args;
    start.attachChannels = [](MethodMessenger& messenger) { Updater::shared().attach(messenger); };
    start.presentUpdates = [](UpdatePresenter* presenter) {
        Updater::shared().setPresenter(presenter);
    };
    return entry(argc, argv, start);
}

}  // namespace tarnwick
