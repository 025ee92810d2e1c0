#include "cli.h"

#include "cli_help.h"
#include "debug_log.h"
#include "site_asset.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace tarnwick {

int runCliForCode(const QStringList& args) {
    // A closed standard output shows as EPIPE on the write instead of ending the process,
    // which still has its report to write.
    std::signal(SIGPIPE, SIG_IGN);
    Reporter reporter;
    int exitCode = 4;
    try {
        Cli cli(reporter);
        exitCode = cli.dispatch(args);
    } catch (const CliError& error) {
        exitCode = reporter.fail(error);
    } catch (const std::exception& error) {
        exitCode = reporter.fail(CliError::internal(QString::fromUtf8(error.what())));
    } catch (...) {
        exitCode = reporter.fail(CliError::internal(QStringLiteral("unknown failure")));
    }
    // A reader that closed the pipe early (`| head`) chose to stop reading: that ends the
    // printing only. Any other failure to write the output fails the run.
    const int outError = flushStandardOutput();
    if (outError != 0 && outError != EPIPE && exitCode < 2) {
        exitCode =
            reporter.fail(CliError::app(QStringLiteral("could not write to standard output: ") +
                                        QString::fromLocal8Bit(std::strerror(outError))));
    }
    std::fflush(stderr);
    return exitCode;
}

void runCli(const QStringList& args) {
    const int code = runCliForCode(args);
    std::exit(code);
}

int Cli::dispatch(const QStringList& args) {
    if (args.isEmpty()) {
        std::fputs(CliHelp::main().toUtf8().constData(), stderr);
        std::fputs("\n", stderr);
        return 2;
    }
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    _reporter.json = rest.contains(QStringLiteral("--json"));
    _reporter.quiet =
        rest.contains(QStringLiteral("--quiet")) || rest.contains(QStringLiteral("-q"));

    if (command == QLatin1String("-h") || command == QLatin1String("--help") ||
        command == QLatin1String("help")) {
        _reporter.out(
            _helpFor(rest.isEmpty() ? std::nullopt : std::optional<QString>(rest.first())));
        return 0;
    }
    if (command == QLatin1String("-v") || command == QLatin1String("--version") ||
        command == QLatin1String("version")) {
        _reporter.out(CliHelp::version());
        return 0;
    }
    _open();
    if (command == QLatin1String("scan")) {
        return _scan(rest);
    }
    if (command == QLatin1String("sites")) {
        return _sites(rest);
    }
    throw CliError::usage(
        QStringLiteral(
            "unknown command '%1' (the commands are scan and sites; see tarnwick --help)")
            .arg(command));
}

void Cli::_open() {
    try {
        _catalog = loadCatalog();
        qCDebug(debugLog).noquote() << QStringLiteral("Cli: %1 sites").arg(_catalog->sites.size());
    } catch (const std::exception& error) {
        throw CliError::app(QStringLiteral("could not load Tarnwick data: ") +
                            QString::fromUtf8(error.what()));
    }
}

QString Cli::_helpFor(const std::optional<QString>& topic) const {
    if (!topic) {
        return CliHelp::main();
    }
    if (*topic == QLatin1String("scan")) {
        return CliHelp::scan();
    }
    if (*topic == QLatin1String("sites")) {
        return CliHelp::sites();
    }
    throw CliError::usage(QStringLiteral("no help for '%1'").arg(*topic));
}

}  // namespace tarnwick
