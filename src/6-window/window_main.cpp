#include "window_main.h"

#include "app_state.h"
#include "keychain_keyring.h"
#include "main_window.h"
#include "settings.h"
#include "site_asset.h"
#include "startup_overrides.h"
#include "tarnwick_app.h"
#include "updates.h"

#include <QApplication>
#include <QProcessEnvironment>

#include <cstdio>
#include <optional>

namespace tarnwick {

namespace {

constexpr int settingsWatchMs = 1000;

int startupFailure(const std::exception& error) {
    // The same words and code as the command line's failure to load its data.
    std::fprintf(stderr, "tarnwick: could not load Tarnwick data: %s\n", error.what());
    return 4;
}

}  // namespace

int windowMain(UpdateHost* updateHost, const QStringList& args) {
    Q_UNUSED(args);
    std::optional<SiteCatalog> catalog;
    // Never fails: what cannot be read or stored is said once in the window, which works on.
    std::unique_ptr<Settings> settings = Settings::load();
    // Another window of the account may change the stored history and settings.
    settings->watch(settingsWatchMs);
    applyStartupOverrides(*settings, QProcessEnvironment::systemEnvironment());

    Updates updates(*settings, updateHost);

    try {
        catalog = loadCatalog();
    } catch (const std::exception& error) {
        return startupFailure(error);
    }

    TarnwickApp app;
    // The state passes the proxy on to the host's updater before it is started.
    AppState state(*catalog, *settings, &updates);
    state.scanProxy().setKeyring(std::make_unique<KeychainKeyring>());
    // Its answer comes later on the loop; a host without an updater never stops the start-up.
    updates.start();
    app.show(state);
    const int code = QApplication::exec();
    app.closeWindow();
    return code;
}

}  // namespace tarnwick
