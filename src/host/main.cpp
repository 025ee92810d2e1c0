#include "main.h"

#include "cli_mode.h"
#include "host_log.h"
#include "stderr_filter.h"
#include "updater.h"
#include "window_main.h"

#include <core/method_channel.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLoggingCategory>

#include <memory>

// The host's own diagnostics; debug lines are off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(hostLog, "tarnwick.host", QtInfoMsg)

int main(int argc, char** argv) {
    using namespace tarnwick;
    CliMode::recordArguments(argc, argv);
    // The descriptors change before the toolkit exists and has started any thread.
    if (CliMode::isActive()) {
        StderrFilter::install();
        HostLog::installCliHandler();
    }

    // The arguments as given, program path excluded, taken before the toolkit removes its own.
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    // The command line needs no display: a core application object is enough there, and it
    // has no window, menu bar or dock icon.
    std::unique_ptr<QCoreApplication> app;
    if (CliMode::isActive()) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        app = std::make_unique<QApplication>(argc, argv);
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Brackenfold"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.1.0"));

    qCDebug(hostLog) << (CliMode::isActive() ? "command-line mode, standard error filter"
                                             : "desktop mode")
                     << (StderrFilter::active() ? "on" : "off");

    MethodMessenger messenger;
    // In both modes, as on every platform; only the desktop interface ever calls it.
    Updater::shared().attach(messenger);

    if (!CliMode::isActive()) {
        return windowMain(messenger, args);
    }
    // With "--cli" the library runs the command and ends the process itself.
    tarnwick::main(args, HostContext{&messenger, nullptr});
    return 1;
}
