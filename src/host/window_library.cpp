#include "window_library.h"

#include "updater.h"
#include "window_entry.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <dlfcn.h>

namespace tarnwick {

namespace {

// The window library by its full path beside the host's other libraries (the private library
// folder when installed, lib in the build tree), so nothing on the loader's search path can stand
// in for it; the bare name through the host's run path is the last resort.
void* openWindowLibrary() {
    std::error_code error;
    const std::filesystem::path host = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path prefix = host.parent_path().parent_path().parent_path();
        for (const char* folder : {TARNWICK_INSTALL_LIBDIR, "lib"}) {
            const std::filesystem::path candidate = prefix / folder / TARNWICK_WINDOW_LIBRARY;
            if (std::filesystem::exists(candidate, error)) {
                return dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
            }
        }
    }
    return dlopen(TARNWICK_WINDOW_LIBRARY, RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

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
    // Never closed: Qt Gui does not unload.
    void* library = openWindowLibrary();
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
    start.updates = &Updater::shared();
    start.presentUpdates = [](UpdatePresenter* presenter) {
        Updater::shared().setPresenter(presenter);
    };
    return entry(argc, argv, start);
}

}  // namespace tarnwick
