/*
 * Writes the program's help: with no argument the main help, otherwise the help of the command
 * named. The main text is put together from the fields of the registered commands, so a new listed
 * command shows up in it without a change here. The exit codes, the install advice and the closing
 * remarks are fixed text.
 */
#include "help_command.h"

#include "app_version.h"
#include "command_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tarnwick {

HelpCommand::HelpCommand() {
    name = QStringLiteral("help");
    aliases = {QStringLiteral("-h"), QStringLiteral("--help")};
    description = QStringLiteral("Show the help of the program or of a command");
    positional = QStringLiteral("command");
    // Keeps help out of the command rows: mainText() shows an unlisted command by its long aliases
    // alone, and execute() gives no help page for it.
    listed = false;
    needsCatalog = false;
}

int HelpCommand::execute(CommandContext& context, const QStringList& args) const {
    if (args.isEmpty()) {
        context.reporter.out(mainText());
        return 0;
    }
    const QString& topic = args.first();
    const Command* command = findCommand(topic);
    // Being found is not enough: the topic must be the exact name of a listed command. "tarnwick
    // help scan" passes, while "tarnwick help help" ends in the usage error because this command
    // is not listed.
    if (command == nullptr || !command->listed || command->name != topic) {
        throw CliError::usage(QStringLiteral("no help for '%1'").arg(topic));
    }
    context.reporter.out(command->help());
    return 0;
}

QString HelpCommand::launcherPath() {
#ifdef Q_OS_MACOS
    return QStringLiteral("/Applications/Tarnwick.app/Contents/Resources/tarnwick");
#else
    // The host lives in <prefix>/libexec/tarnwick, the launcher in <prefix>/bin.
    if (QCoreApplication::instance()) {
        // applicationDirPath() needs a living application object, hence the check above. From
        // /usr/libexec/tarnwick the two steps up give /usr/bin/tarnwick. cleanPath() works on the
        // text alone, so the result is looked up on the disk before it is offered, and the fixed
        // path below is used when it is absent.
        const QString path = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                             QStringLiteral("/../../bin/tarnwick"));
        if (QFileInfo::exists(path)) {
            return path;
        }
    }
    return QStringLiteral("/usr/local/bin/tarnwick");
#endif
}

QString HelpCommand::mainText() {
    // One pass over the registry fills all the sections side by side, which keeps the commands in
    // the same order in each of them.
    QString usage;
    QString list;
    QString options;
    QString examples;
    QStringList frame;
    for (const auto& command : commands()) {
        if (!command->listed) {
            // The frame's own commands by their long option: "--help | --version".
            for (const QString& alias : command->aliases) {
                if (alias.startsWith(QLatin1String("--"))) {
                    frame << alias;
                }
            }
            continue;
        }
        usage += QStringLiteral("  tarnwick %1 %2\n").arg(command->name, command->usage);
        // The name is padded to ten characters, so with the indent of two and one space the
        // descriptions start after 13 characters. A longer name is not cut; it pushes its own
        // description to the right.
        list += QStringLiteral("  ") + command->name.leftJustified(10) + QLatin1Char(' ') +
                command->description + QLatin1Char('\n');
        if (command->optionsInMainHelp) {
            std::vector<CommandOption> shown;
            for (const CommandOption& option : command->options) {
                // The help flag is left out here because the usage line made from frame already
                // shows it for the whole program.
                if (option.name != QLatin1String("help")) {
                    shown.push_back(option);
                }
            }
            // "scan" becomes "Scan options:". The option lines are appended after arg() has run,
            // so a percent sign in their text is not taken for a placeholder.
            options += QStringLiteral("%1%2 options:\n")
                           .arg(command->name.left(1).toUpper(), command->name.mid(1)) +
                       optionLines(shown) + QLatin1Char('\n');
        }
        for (const QString& example : command->examples) {
            examples += QStringLiteral("  ") + example + QLatin1Char('\n');
        }
    }
    // Has to follow the loop, since frame is complete only when every unlisted command has been
    // seen.
    usage += QStringLiteral("  tarnwick %1\n").arg(frame.join(QStringLiteral(" | ")));

    // The exit codes below are kept by hand. 0 and 1 are what ScanCommand::execute() returns, and
    // 4 is the code runScan() gives a refused proxy, so a change there needs a change here.
    return QStringLiteral("tarnwick %1").arg(QLatin1String(appVersion)) +
           QString::fromUtf8(" — check public profiles for a username from the command line\n") +
           QStringLiteral("\nUsage:\n") + usage + QStringLiteral("\nCommands:\n") + list +
           QStringLiteral("\n") + options + QStringLiteral("Examples:\n") + examples +
           QString::fromUtf8(
               "\n"
               "Exit codes:\n"
               "  0  scan finished and at least one profile was found\n"
               "  1  scan finished and nothing was found\n"
               "  2  bad arguments or an invalid handle\n"
               "  4  the catalogue or the preferences could not be loaded, the proxy could\n"
               "     not be used, sites --check could not save its outcome, or something\n"
               "     unexpected failed\n"
               "  130  interrupted with Ctrl+C (SIGINT)\n"
               "  143  ended with SIGTERM\n"
               "       (as the shell shows a program that a signal ended; a report that was\n"
               "       being written keeps its old file)\n"
               "\n"
               "Install it on your PATH (the tool is inside the app, there is nothing else to\n"
               "download):\n") +
           QStringLiteral("  sudo ln -sf \"%1\" /usr/local/bin/tarnwick\n").arg(launcherPath()) +
           QString::fromUtf8(
               "\n"
               "Only public profile pages are requested, the same requests the app makes. A\n"
               "missing result does not prove an account does not exist, and a blocked check\n"
               "means the site refused an automated request.\n");
}

}  // namespace tarnwick
