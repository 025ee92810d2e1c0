#pragma once

#include <QStringList>

#include <functional>

namespace tarnwick {

class UpdateHost;
class UpdatePresenter;

// What the host hands to the window library when the window opens. The library is opened by
// name at that moment and its one entry is looked up as `windowEntryName`.
struct WindowStart {
    QStringList args;  // the process arguments, program path excluded
    // The host's updater; none when the host has none. It outlives the window.
    UpdateHost* updates = nullptr;
    // Where the host's updater shows its answers from now on; null again before the
    // application object ends.
    std::function<void(UpdatePresenter*)> presentUpdates;
};

// Creates the application object from the process's argc and argv, runs the window and
// returns the exit code.
using WindowEntry = int (*)(int& argc, char** argv, const WindowStart& start);
inline constexpr const char* windowEntryName = "tarnwick_window_entry";

}  // namespace tarnwick
