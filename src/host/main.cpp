#include "app_version.h"
#include "cli.h"
#include "cli_mode.h"
#include "host_log.h"
#include "scan_input.h"
#include "window_library.h"

#include <QCoreApplication>
#include <QLoggingCategory>

// The host's own diagnostics; debug lines are off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(hostLog, "tarnwick.host", QtInfoMsg)

int main(int argc, char** argv) {
    using namespace tarnwick;
    holdClosedStandardInput();
    CliMode::recordArguments(argc, argv);
    if (CliMode::isActive()) {
        HostLog::installCliHandler();
    }

    // The arguments as given, program path excluded, taken before the toolkit removes its own.
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Brackenfold"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(appVersion));

    if (!CliMode::isActive()) {
        // The window library brings Qt Gui and Widgets; only this mode opens it.
        return runWindow(argc, argv, args);
    }

    // The command line needs no display: a core application object is enough, and it has no
    // window, menu bar or dock icon.
    QCoreApplication app(argc, argv);
    qCDebug(hostLog) << "command-line mode";
    // Runs the command and ends the process with its exit code.
    runCli(args.mid(1));
}
