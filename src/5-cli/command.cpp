/*
 * Derives a command's parsing, option lookup and help text from its table of option rows.
 * Command::parse asks modeOf which set of rows applies, sorts them into flags and valued options,
 * and leaves the work to Args::parse. The free functions render the same rows as help lines and
 * usage text, so a changed row alters both.
 */
#include "command.h"

namespace tarnwick {

QString CommandOption::helpLabel() const {
    QString label = QStringLiteral("--") + name;
    if (shortInHelp && !shortName.isEmpty()) {
        label = shortName + QStringLiteral(", ") + label;
    }
    if (takesValue()) {
        label += QStringLiteral(" <%1>").arg(valueName);
    }
    return label;
}

CommandOption helpOption(const QString& summary) {
    CommandOption option;
    option.name = QStringLiteral("help");
    option.shortName = QStringLiteral("-h");
    option.help = QStringLiteral("This help");
    option.summary = summary;
    option.shortInHelp = true;
    return option;
}

QString optionLines(const std::vector<CommandOption>& options) {
    // Two leading blanks and the 24-column label make 26, which puts continuation lines under the
    // description. A longer label is not cut and pushes its own first line to the right.
    const QString indent(26, QLatin1Char(' '));
    QString lines;
    for (const CommandOption& option : options) {
        QString description = option.help;
        description.replace(QLatin1Char('\n'), QLatin1Char('\n') + indent);
        lines += QStringLiteral("  ") + option.helpLabel().leftJustified(24) + description +
                 QLatin1Char('\n');
    }
    return lines;
}

QString bracketedOptions(const std::vector<CommandOption>& options) {
    QStringList parts;
    for (const CommandOption& option : options) {
        if (option.name != QLatin1String("help")) {
            parts << QStringLiteral("[--%1%2]")
                         .arg(option.name, option.takesValue()
                                               ? QStringLiteral(" <%1>").arg(option.valueName)
                                               : QString());
        }
    }
    return parts.join(QLatin1Char(' '));
}

const CommandMode* Command::modeOf(const QStringList& args) const {
    for (const CommandMode& mode : modes) {
        // Looks for the whole word anywhere, before any parsing, so it counts even after "--" or
        // as another option's value. The first matching mode wins.
        if (args.contains(QStringLiteral("--") + mode.flag)) {
            return &mode;
        }
    }
    return nullptr;
}

Args Command::parse(const QStringList& args) const {
    std::set<QString> flags;
    std::set<QString> valued;
    std::map<QString, QString> shortForms;
    const CommandMode* mode = modeOf(args);
    // A mode's options replace the command's own instead of adding to them, so one that both
    // accept, such as help, must be in both lists.
    for (const CommandOption& option : mode != nullptr ? mode->options : options) {
        (option.takesValue() ? valued : flags).insert(option.name);
        if (!option.shortName.isEmpty()) {
            shortForms[option.shortName] = option.name;
        }
    }
    return Args::parse(args, name, flags, shortForms, valued);
}

// The pointer refers into this command's own vectors and is valid only while they stay unchanged.
const CommandOption* Command::option(const QString& longName) const {
    for (const CommandOption& candidate : options) {
        if (candidate.name == longName) {
            return &candidate;
        }
    }
    for (const CommandMode& mode : modes) {
        for (const CommandOption& candidate : mode.options) {
            if (candidate.name == longName) {
                return &candidate;
            }
        }
    }
    return nullptr;
}

}  // namespace tarnwick
