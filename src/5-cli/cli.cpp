#include "cli.h"

#include "app_localizations.h"
#include "cli_support.h"
#include "command_registry.h"
#include "debug_log.h"
#include "help_command.h"
#include "site.h"
#include "site_asset.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

namespace tarnwick {

namespace {

// The commands read no settings and store nothing, so they run wherever the account's files
// cannot be read or made.
SiteCatalog openCatalog() {
    try {
        SiteCatalog catalog = loadCatalog();
        qCDebug(debugLog).noquote() << QStringLiteral("Cli: %1 sites").arg(catalog.sites.size());
        return catalog;
    } catch (const std::exception& error) {
        throw CliError::app(QStringLiteral("could not load Tarnwick data: ") +
                            QString::fromUtf8(error.what()));
    }
}

// Returns the command's exit code or throws CliError.
int dispatch(Reporter& reporter, const QStringList& args) {
    if (args.isEmpty()) {
        std::fputs(HelpCommand::mainText().toUtf8().constData(), stderr);
        std::fputs("\n", stderr);
        return 2;
    }
    const QString word = args.first();
    const QStringList rest = args.mid(1);
    reporter.json = rest.contains(QStringLiteral("--json"));
    reporter.quiet =
        rest.contains(QStringLiteral("--quiet")) || rest.contains(QStringLiteral("-q"));

    CommandContext context{reporter};
    const Command* command = findCommand(word);
    if (command != nullptr && !command->needsCatalog) {
        return command->execute(context, rest);
    }
    // An unknown command loads the data too: a broken catalogue is named first.
    const SiteCatalog catalog = openCatalog();
    if (command == nullptr) {
        throw CliError::usage(
            QStringLiteral("unknown command '%1' (the commands are %2; see tarnwick --help)")
                .arg(word, listedCommandNames()));
    }
    context.catalog = &catalog;
    return command->execute(context, rest);
}

}  // namespace

int runCliForCode(const QStringList& args) {
    // A closed standard output shows as EPIPE on the write instead of ending the process,
    // which still has its report to write.
    std::signal(SIGPIPE, SIG_IGN);
    // The command line speaks English, with English's plural forms ("1 line", "2 lines").
    QTranslator english;
    const bool installed = loadInterfaceTexts(english, QLocale(QLocale::English)) &&
                           QCoreApplication::installTranslator(&english);
    Reporter reporter;
    int exitCode = 4;
    try {
        exitCode = dispatch(reporter, args);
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
    if (installed) {
        QCoreApplication::removeTranslator(&english);
    }
    return exitCode;
}

void runCli(const QStringList& args) {
    const int code = runCliForCode(args);
    std::exit(code);
}

}  // namespace tarnwick
