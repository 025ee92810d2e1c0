// Fills the shell completions and the manual page from the command table, at build time:
//   command_tables bash|zsh|fish|man <template> <output>
// A template holds @NAME@ placeholders, alone on a line (a block, indented as the placeholder
// is) or inside one. The manual page instead marks each option's tag line with a comment,
// `.\" option <command> --<name>`, and must mark every option of every command and the flag of
// every mode, in the table's order: a page that names an option the program lacks, or lacks
// one, stops the build.

#include "command_registry.h"
#include "report_format.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>

using namespace tarnwick;

namespace {

using Placeholders = std::map<QString, std::function<QStringList()>>;

// The pointers are borrowed from the registry and nothing here frees them. With `false` the list
// also holds the commands that frameCommands() picks out, so these appear among the command words,
// while `true` leaves them out of help topics and option lists.
std::vector<const Command*> allCommands(bool listedOnly) {
    std::vector<const Command*> list;
    for (const auto& command : commands()) {
        if (!listedOnly || command->listed) {
            list.push_back(command.get());
        }
    }
    return list;
}

// The complement of allCommands(true): the unlisted commands, in table order. The shells offer
// these by their aliases, as options before any command word.
std::vector<const Command*> frameCommands() {
    std::vector<const Command*> list;
    for (const auto& command : commands()) {
        if (!command->listed) {
            list.push_back(command.get());
        }
    }
    return list;
}

// Dereferences the lookup unchecked, so the registry must hold a command named `help`. Its aliases
// supply the HELP_WORDS of all three shells.
const Command& helpCommand() {
    return *findCommand(QStringLiteral("help"));
}

// Changes the first character only, and an empty text stays empty. The zsh descriptions go through
// it; fish prints the table's text with its own capital.
QString lowerFirst(const QString& text) {
    return text.left(1).toLower() + text.mid(1);
}

QStringList names(const std::vector<const Command*>& list) {
    QStringList words;
    for (const Command* command : list) {
        words << command->name;
    }
    return words;
}

// The frame's options at the first word: long forms, then short ones.
QStringList frameOptions() {
    QStringList longs;
    QStringList shorts;
    for (const Command* command : frameCommands()) {
        // An alias that does not begin with `--` counts as a short form. With aliases `--help`,
        // `-h` on one command and `--version` on the next, the result is `--help --version -h`.
        for (const QString& alias : command->aliases) {
            (alias.startsWith(QLatin1String("--")) ? longs : shorts) << alias;
        }
    }
    return longs + shorts;
}

// The long form comes first and gets its dashes here, because `name` is stored bare. `shortName`
// already carries its dash, and an empty one means there is no short form.
QString spellings(const CommandOption& option, const QString& separator) {
    QStringList forms{QStringLiteral("--") + option.name};
    if (!option.shortName.isEmpty()) {
        forms << option.shortName;
    }
    return forms.join(separator);
}

// What the shells offer without a mode: the command's options and the flags of its modes.
std::vector<CommandOption> plainRows(const Command& command) {
    std::vector<CommandOption> rows = command.options;
    for (const CommandMode& mode : command.modes) {
        // The flag is looked up through the command and dereferenced at once, so every mode's
        // `flag` must name an option that `option()` can find.
        rows.push_back(*command.option(mode.flag));
    }
    return rows;
}

// What they offer once a mode's flag is given: its options but the flag.
std::vector<CommandOption> modeRows(const CommandMode& mode) {
    std::vector<CommandOption> rows;
    for (const CommandOption& option : mode.options) {
        if (option.name != mode.flag) {
            rows.push_back(option);
        }
    }
    return rows;
}

// Every row of a command, its modes' included.
std::vector<CommandOption> allRows(const Command& command) {
    std::vector<CommandOption> rows = command.options;
    for (const CommandMode& mode : command.modes) {
        rows.insert(rows.end(), mode.options.begin(), mode.options.end());
    }
    return rows;
}

// A shell's lines for one command: `branch(rows)` for the plain form, and for a command with
// modes an if/else chain over them. `test(flag)`, `open`, `orElse` and `close` spell the chain.
QStringList branches(const Command& command,
                     const std::function<QStringList(const std::vector<CommandOption>&)>& branch,
                     const std::function<QString(const QString&)>& test, const QString& orElse,
                     const QString& close, const QString& indent) {
    // A command without modes gets its branch unindented and with no test around it, so the
    // callers can put the lines straight into the case body.
    if (command.modes.empty()) {
        return branch(command.options);
    }
    QStringList lines;
    const auto indented = [&](const QStringList& body) {
        for (const QString& line : body) {
            lines << indent + line;
        }
    };
    for (std::size_t i = 0; i < command.modes.size(); ++i) {
        // From the second mode on, `el` is put before the test, which turns `if` into `elif`. This
        // works only while `test` returns a line that begins with `if`, as both callers' tests do.
        // The first mode in the table whose flag is on the line wins.
        lines << (i == 0 ? QString() : QStringLiteral("el")) + test(command.modes[i].flag);
        indented(branch(modeRows(command.modes[i])));
    }
    lines << orElse;
    // The plain form comes last because it also offers the modes' flags: it applies when no mode
    // has been chosen yet, and giving one of those flags moves the next completion into that
    // mode's branch.
    indented(branch(plainRows(command)));
    lines << close;
    return lines;
}

// bash ------------------------------------------------------------------------------------

QString bashAction(ValueKind kind) {
    // An empty result means there is nothing to complete, and VALUE_CASES then writes no branch
    // for the option. There is no default case, so a new kind also ends up empty until it is added
    // here.
    switch (kind) {
        case ValueKind::siteIds:
            return QStringLiteral("_tarnwick_complete_ids site \"$cur\"");
        case ValueKind::categoryIds:
            return QStringLiteral("_tarnwick_complete_ids category \"$cur\"");
        case ValueKind::reportFile:
        case ValueKind::file:
            return QStringLiteral("_tarnwick_complete_files \"$cur\"");
        case ValueKind::text:
        case ValueKind::proxy:
            break;
    }
    return {};
}

// The map holds functions, so a list is built only when the template names its placeholder. A
// placeholder that the template leaves out is not reported; only an unknown name in the template
// is.
Placeholders bash() {
    return {
        {"TOP_OPTIONS", [] { return QStringList{frameOptions().join(QLatin1Char(' '))}; }},
        {"TOP_WORDS", [] { return QStringList{names(allCommands(false)).join(QLatin1Char(' '))}; }},
        {"HELP_WORDS",
         [] {
             return QStringList{(QStringList{helpCommand().name} + helpCommand().aliases)
                                    .join(QStringLiteral(" | "))};
         }},
        {"HELP_TOPICS",
         [] { return QStringList{names(allCommands(true)).join(QLatin1Char(' '))}; }},
        {"COMMAND_CASES",
         [] {
             const auto lists = [](const std::vector<CommandOption>& rows) {
                 // Options with a value are kept apart from plain flags. Among the flags all long
                 // forms precede the short ones, while the values keep each pair together: rows
                 // `--json`/`-j`, `--all` and `--out`/`-o` with a value give flags='--json --all
                 // -j' and values='--out -o'.
                 QStringList flags, flagShorts, values;
                 for (const CommandOption& option : rows) {
                     QStringList& into = option.takesValue() ? values : flags;
                     into << QStringLiteral("--") + option.name;
                     if (!option.shortName.isEmpty()) {
                         (option.takesValue() ? values : flagShorts) << option.shortName;
                     }
                 }
                 // The words go between single quotes without escaping, so option names and short
                 // forms must hold neither quotes nor spaces.
                 return QStringList{
                     QStringLiteral("flags='%1'").arg((flags + flagShorts).join(' ')),
                     QStringLiteral("values='%1'").arg(values.join(' '))};
             };
             // Looks through the words after the program and the command, up to but not including
             // the one being typed. With COMP_CWORD at 4 the slice starts at index 2 and takes two
             // words, 2 and 3. The spaces around both sides make the flag match as a whole word,
             // so `--all` is not found inside `--all-sites`.
             const auto given = [](const QString& flag) {
                 return QStringLiteral(
                            "if [[ \" ${COMP_WORDS[*]:2:COMP_CWORD-2} \" == *\" --%1 \"* ]]; then")
                     .arg(flag);
             };
             QStringList lines;
             for (const Command* command : allCommands(true)) {
                 lines << command->name + QLatin1Char(')');
                 for (const QString& line :
                      branches(*command, lists, given, QStringLiteral("else"), QStringLiteral("fi"),
                               QStringLiteral("    "))) {
                     // This indent sets the body under its case label. The indent passed to
                     // branches() is a second level, used only inside the if/else chain.
                     lines << QStringLiteral("    ") + line;
                 }
                 lines << QStringLiteral("    ;;");
             }
             return lines;
         }},
        {"VALUE_CASES",
         [] {
             // One branch per action, over every command's options.
             std::vector<std::pair<QString, QStringList>> branches;
             // The branches written here do not name the command, so a spelling has to take the
             // same kind of value wherever it is used. A vector of pairs keeps the actions in the
             // order they first appear, which keeps the output in table order.
             for (const Command* command : allCommands(true)) {
                 for (const CommandOption& option : allRows(*command)) {
                     const QString action = bashAction(option.kind);
                     if (!option.takesValue() || action.isEmpty()) {
                         continue;
                     }
                     auto it = std::find_if(branches.begin(), branches.end(),
                                            [&](const auto& b) { return b.first == action; });
                     if (it == branches.end()) {
                         branches.emplace_back(action, QStringList());
                         it = std::prev(branches.end());
                     }
                     // Both spellings are added one by one and duplicates dropped, as several
                     // commands may share an option. If two commands take `--out`/`-o` as a file,
                     // one line results: `--out | -o) _tarnwick_complete_files "$cur" ;;`.
                     for (const QString& form : spellings(option, QStringLiteral("|")).split('|')) {
                         if (!it->second.contains(form)) {
                             it->second << form;
                         }
                     }
                 }
             }
             QStringList lines;
             for (const auto& [action, forms] : branches) {
                 lines
                     << QStringLiteral("%1) %2 ;;").arg(forms.join(QStringLiteral(" | ")), action);
             }
             return lines;
         }},
    };
}

// zsh -------------------------------------------------------------------------------------

// A text inside an _arguments description or message, inside single quotes.
QString zshText(const QString& text) {
    // The order of the replacements matters. Backslashes are doubled first, or those added for the
    // brackets and colons would be doubled too. The quote comes last, since its replacement closes
    // the string, adds an escaped quote and opens it again, and that backslash must stay single.
    // `site's [id]` becomes `site'\''s \[id\]`.
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    for (const char* special : {"[", "]", ":"}) {
        escaped.replace(QLatin1String(special), QStringLiteral("\\") + QLatin1String(special));
    }
    escaped.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return escaped;
}

// Every extension that names a report format, as the command line reads them.
QStringList reportExtensions() {
    QStringList extensions;
    for (const ReportFormat& row : reportFormats) {
        for (const char* extension : row.extensions) {
            // A row's extension array may hold null entries, which name no extension and must not
            // reach QLatin1String.
            if (extension) {
                extensions << QLatin1String(extension);
            }
        }
    }
    return extensions;
}

// Returns the `:message:action` tail of an argument, with its leading colon. As _arguments splits
// on colons, any colon inside a message or a word list has to be escaped, as in the proxy case.
QString zshValue(const CommandOption& option) {
    switch (option.kind) {
        case ValueKind::siteIds:
            return QStringLiteral(":site id:_tarnwick_sites");
        case ValueKind::categoryIds:
            return QStringLiteral(":category id:_tarnwick_categories");
        case ValueKind::reportFile:
            // The extensions become alternatives in a glob: `csv` and `json` would give
            // `*.(csv|json)(-.)`. The closing qualifier limits matches to plain files, with
            // symbolic links followed.
            return QStringLiteral(":report file:_files -g \"*.(%1)(-.)\"")
                .arg(reportExtensions().join(QLatin1Char('|')));
        case ValueKind::file:
            return QStringLiteral(":%1:_files").arg(zshText(option.valueName));
        case ValueKind::proxy:
            return QStringLiteral(":proxy address:(socks5h\\://127.0.0.1\\:9050)");
        case ValueKind::text:
            break;
    }
    // A text value gets a message and no action. Kinds without a case above would end here as
    // well.
    return QStringLiteral(":") + zshText(option.valueName);
}

// One _arguments argument: '(exclusions)'{-j,--json}'[description]:message:action'.
QString zshArgument(const CommandOption& option) {
    // The `=` lets zsh accept the value after an equals sign or as the next word. The `+` on the
    // short form below does the same for a value joined to the letter or given after it.
    const QString longForm = QStringLiteral("--") + option.name +
                             (option.takesValue() ? QStringLiteral("=") : QString());
    QString forms = longForm;
    QStringList excluded;
    if (!option.shortName.isEmpty()) {
        // With two forms the braces must stay outside the single quotes, so that zsh expands them
        // into two arguments sharing one description. An option `out` with short form `-o` and a
        // value gives `{-o+,--out=}`.
        forms = QStringLiteral("{%1,%2}").arg(
            option.shortName + (option.takesValue() ? QStringLiteral("+") : QString()), longForm);
        // Given once: each form excludes both.
        if (!option.repeatable) {
            // Exclusions list the bare spellings, without the `+` or `=` used in the forms. A
            // repeatable option skips this, since excluding its own forms would stop it from being
            // offered again.
            excluded << option.shortName << QStringLiteral("--") + option.name;
        }
    }
    if (!option.excludes.isEmpty()) {
        excluded << QStringLiteral("--") + option.excludes;
    }
    QString exclusion;
    if (option.name == QLatin1String("help")) {
        // Help ends the line: nothing else is offered with it.
        exclusion = QStringLiteral("(- *)");
    } else if (!excluded.isEmpty()) {
        exclusion = QStringLiteral("(%1)").arg(excluded.join(' '));
    }
    // The star that allows repetition must follow the exclusion list and precede the option's
    // name, so it is added after the list is complete.
    if (option.repeatable) {
        exclusion += QLatin1Char('*');
    }
    const QString described = QStringLiteral("[%1]").arg(zshText(lowerFirst(option.summary))) +
                              (option.takesValue() ? zshValue(option) : QString());
    if (option.shortName.isEmpty()) {
        return QStringLiteral("'%1%2%3'").arg(exclusion, forms, described);
    }
    // All three texts go into one arg() call, which fills the places in a single pass. Chained
    // calls would treat a `%1` inside a description as a place to fill.
    return QStringLiteral("'%1'%2'%3'").arg(exclusion, forms, described);
}

Placeholders zsh() {
    return {
        {"COMMAND_DESCRIPTIONS",
         [] {
             QStringList lines;
             for (const Command* command : allCommands(false)) {
                 lines << QStringLiteral("'%1:%2'").arg(command->name,
                                                        zshText(lowerFirst(command->description)));
             }
             return lines;
         }},
        {"TOP_OPTIONS",
         [] {
             QStringList lines;
             for (const Command* command : frameCommands()) {
                 // `(- :)` removes all other options and all positional arguments once one of
                 // these is given. The aliases are joined for brace expansion, which needs at
                 // least two words: zsh leaves the braces around a single one as they are.
                 lines << QStringLiteral("'(- :)'{%1}'[%2]' \\")
                              .arg(command->aliases.join(','),
                                   zshText(lowerFirst(command->description)));
             }
             return lines;
         }},
        {"HELP_WORDS",
         [] {
             return QStringList{
                 (QStringList{helpCommand().name} + helpCommand().aliases).join('|')};
         }},
        {"HELP_TOPICS", [] { return QStringList{names(allCommands(true)).join(' ')}; }},
        {"COMMAND_CASES",
         [] {
             QStringList lines;
             for (const Command* command : allCommands(true)) {
                 const auto arguments = [&](const std::vector<CommandOption>& rows) {
                     QStringList entries;
                     for (const CommandOption& option : rows) {
                         entries << zshArgument(option);
                     }
                     // An empty `positional` means the command takes no free arguments. Otherwise
                     // `*` covers all the remaining ones, with a message and an empty action.
                     if (!command->positional.isEmpty()) {
                         entries << QStringLiteral("'*:%1:'").arg(zshText(command->positional));
                     }
                     QStringList body{QStringLiteral("_arguments -S \\")};
                     // Every entry but the last ends in a backslash, so the whole call is one
                     // shell command, and the last sets `ret` when _arguments succeeds. The list
                     // needs at least one entry, or the opening line's backslash would run into
                     // whatever follows.
                     for (qsizetype i = 0; i < entries.size(); ++i) {
                         body << QStringLiteral("  ") + entries[i] +
                                     (i + 1 < entries.size() ? QStringLiteral(" \\")
                                                             : QStringLiteral(" && ret=0"));
                     }
                     return body;
                 };
                 const auto given = [](const QString& flag) {
                     // The `(I)` subscript gives the index of the last matching word, or 0 if
                     // there is none, which the arithmetic test reads as false. The match is
                     // against the whole word.
                     return QStringLiteral("if (( ${words[(I)--%1]} )); then").arg(flag);
                 };
                 lines << command->name + QLatin1Char(')');
                 for (const QString& line :
                      branches(*command, arguments, given, QStringLiteral("else"),
                               QStringLiteral("fi"), QStringLiteral("  "))) {
                     lines << QStringLiteral("  ") + line;
                 }
                 lines << QStringLiteral("  ;;");
             }
             return lines;
         }},
    };
}

// fish ------------------------------------------------------------------------------------

QString fishText(const QString& text) {
    QString escaped = text;
    // Backslashes come first, so that the one added before a quote is not doubled. `don't` comes
    // out as `'don\'t'`, its outer quotes included; callers add none of their own.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QStringLiteral("'%1'").arg(escaped);
}

// `-x` requires a value and turns file names off, `-r -F` requires one and offers files. Each
// result begins with a space because it is appended directly to the option's forms.
QString fishValue(ValueKind kind) {
    switch (kind) {
        case ValueKind::siteIds:
            return QStringLiteral(" -x -a '(__tarnwick_list site)'");
        case ValueKind::categoryIds:
            return QStringLiteral(" -x -a '(__tarnwick_list category)'");
        case ValueKind::reportFile:
        case ValueKind::file:
            return QStringLiteral(" -r -F");
        case ValueKind::proxy:
            return QStringLiteral(" -x -a 'socks5h://127.0.0.1:9050'");
        case ValueKind::text:
            break;
    }
    return QStringLiteral(" -x");
}

// "-s h -l help": fish's names of an option or a frame command's aliases.
QString fishForms(const QString& shortName, const QString& longName) {
    QString forms;
    if (!shortName.isEmpty()) {
        // The short name arrives with its dash, which is cut off here; the long name must arrive
        // without dashes. `-h` and `help` give ` -s h -l help`. The `-l` part is written
        // unconditionally, so the long name may not be empty.
        forms += QStringLiteral(" -s ") + shortName.mid(1);
    }
    return forms + QStringLiteral(" -l ") + longName;
}

Placeholders fish() {
    return {
        {"COMMAND_WORDS",
         [] {
             QStringList lines;
             for (const Command* command : allCommands(false)) {
                 lines << QStringLiteral(
                              "complete -c tarnwick -n __tarnwick_needs_command -a %1 "
                              "-d %2")
                              .arg(command->name, fishText(command->description));
             }
             for (const Command* command : frameCommands()) {
                 QString shortName;
                 QString longName;
                 // One name of each sort is kept, and a later alias replaces an earlier one of the
                 // same sort. A frame command needs a `--` alias, as fishForms() has no form
                 // without a long name.
                 for (const QString& alias : command->aliases) {
                     (alias.startsWith(QLatin1String("--")) ? longName : shortName) = alias;
                 }
                 lines << QStringLiteral("complete -c tarnwick -n __tarnwick_needs_command%1 -d %2")
                              .arg(fishForms(shortName, longName.mid(2)),
                                   fishText(command->description));
             }
             return lines;
         }},
        {"HELP_WORDS",
         [] {
             return QStringList{
                 (QStringList{helpCommand().name} + helpCommand().aliases).join(' ')};
         }},
        {"HELP_TOPICS", [] { return QStringList{names(allCommands(true)).join(' ')}; }},
        {"COMMAND_OPTIONS",
         [] {
             QStringList lines;
             const auto rows = [&](const QString& condition,
                                   const std::vector<CommandOption>& options) {
                 for (const CommandOption& option : options) {
                     // The condition is the name of a variable set just before. fish does not
                     // split a variable's value at spaces, so the whole test reaches `-n` as one
                     // argument.
                     lines << QStringLiteral("complete -c tarnwick -n %1%2%3 -d %4")
                                  .arg(condition, fishForms(option.shortName, option.name),
                                       option.takesValue() ? fishValue(option.kind) : QString(),
                                       fishText(option.summary));
                 }
             };
             for (const Command* command : allCommands(true)) {
                 const QString name = command->name;
                 // The command's name doubles as a fish variable name, as do the names built from
                 // a mode's flag below, so they are limited to letters, digits and underscores.
                 lines << QStringLiteral("set -l %1 '__tarnwick_command_is %1'").arg(name);
                 if (command->modes.empty()) {
                     rows(QStringLiteral("$") + name, command->options);
                 } else {
                     // Without any mode's flag, then with each.
                     QStringList none;
                     // Each mode adds one more `and not`, so the plain rows vanish as soon as any
                     // mode's flag is typed. Unlike the if/else chain of bash and zsh, the
                     // conditions stand alone: with two modes' flags on the line, the rows of both
                     // are offered.
                     for (const CommandMode& mode : command->modes) {
                         none << QStringLiteral("; and not __tarnwick_has --") + mode.flag;
                     }
                     lines << QStringLiteral("set -l %1_plain '__tarnwick_command_is %1%2'")
                                  .arg(name, none.join(QString()));
                     rows(QStringLiteral("$%1_plain").arg(name), plainRows(*command));
                     for (const CommandMode& mode : command->modes) {
                         const QString variable = name + QLatin1Char('_') + mode.flag;
                         lines << QStringLiteral(
                                      "set -l %1 '__tarnwick_command_is %2; and "
                                      "__tarnwick_has --%3'")
                                      .arg(variable, name, mode.flag);
                         rows(QStringLiteral("$") + variable, modeRows(mode));
                     }
                 }
                 lines << QString();
             }
             // Every command's group ends in an empty line as a separator, and the last one is
             // dropped so the block does not end with it. This relies on at least one listed
             // command, since removeLast() needs a list that is not empty.
             lines.removeLast();
             return lines;
         }},
    };
}

// The manual page ---------------------------------------------------------------------------

QString roff(const QString& text) {
    // A bare `-` may be typeset as a hyphen, which cannot be searched for or pasted as an option.
    // `\-` gives the minus sign that a command line expects.
    QString escaped = text;
    return escaped.replace(QLatin1Char('-'), QStringLiteral("\\-"));
}

// The tag line of an option's paragraph: `.BR \-o ", " \-\-out " \fIfile\fP"`.
QString manTag(const CommandOption& option) {
    const QString longForm = roff(QStringLiteral("--") + option.name);
    if (!option.shortName.isEmpty()) {
        // `.BR` alternates bold and roman between its arguments: the short form is bold, the comma
        // roman, the long form bold. A value is then a roman argument, which is why it switches to
        // italic itself with `\fI` and back with `\fP`.
        QString tag = QStringLiteral(".BR %1 \", \" %2").arg(roff(option.shortName), longForm);
        if (option.takesValue()) {
            tag += QStringLiteral(" \" \\fI%1\\fP\"").arg(option.valueName);
        }
        return tag;
    }
    if (option.takesValue()) {
        // With only a long form, `.BI` alternates bold and italic, so the value needs no font
        // escapes. The space inside the quotes is needed because the macro joins its arguments
        // without any.
        return QStringLiteral(".BI %1 \" %2\"").arg(longForm, option.valueName);
    }
    return QStringLiteral(".B ") + longForm;
}

QString manPage(const QString& text) {
    // Anchored at both ends, so the marker has to fill its line exactly; trailing blanks or
    // further words make it an ordinary comment. It is then not counted, and the check below
    // reports the option as absent.
    static const QRegularExpression marker(QStringLiteral("^\\.\\\\\" option (\\S+) --(\\S+)$"));
    std::map<QString, QStringList> marked;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        const QRegularExpressionMatch match = marker.match(line);
        if (!match.hasMatch()) {
            continue;
        }
        const Command* command = findCommand(match.captured(1));
        const CommandOption* option =
            command != nullptr ? command->option(match.captured(2)) : nullptr;
        if (option == nullptr) {
            throw std::runtime_error(
                QStringLiteral("the page names %1 --%2, which the program does not have")
                    .arg(match.captured(1), match.captured(2))
                    .toStdString());
        }
        // Filed under the table's own name for the command, the key the comparison below reads.
        // Markers need not be grouped by command, but within one command their order is kept.
        marked[command->name] << option->name;
        // `line` refers into `lines`, so the marker itself is replaced by the tag: `.\" option add
        // --json` would become `.BR \-j ", " \-\-json` for an option with the short form `-j`.
        line = manTag(*option);
    }
    // Unlisted commands are checked as well. The loop runs after all markers are read, so a
    // command the page never mentions is caught too.
    for (const auto& command : commands()) {
        // The command's own options, then its modes' flags; a mode's other options are the
        // prose's to name.
        QStringList expected;
        for (const CommandOption& option : command->options) {
            expected << option.name;
        }
        for (const CommandMode& mode : command->modes) {
            expected << mode.flag;
        }
        // The lists are compared item by item, so a missing, repeated or misplaced marker stops
        // the build. For a command without markers `marked[...]` creates an empty list, which is
        // right only if the command has no options or modes.
        if (marked[command->name] != expected) {
            throw std::runtime_error(QStringLiteral("the options of %1 are --%2 in the program "
                                                    "but --%3 in the page")
                                         .arg(command->name, expected.join(QStringLiteral(" --")),
                                              marked[command->name].join(QStringLiteral(" --")))
                                         .toStdString());
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString fill(const QString& text, const Placeholders& placeholders) {
    static const QRegularExpression name(QStringLiteral("@([A-Z_]+)@"));
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString filled = line;
        const QString trimmed = line.trimmed();
        QRegularExpressionMatch match = name.match(line);
        // The line is a block only if the first placeholder is all it holds apart from surrounding
        // blanks. Anything else beside it, a second placeholder included, sends the line to the
        // loop below.
        if (match.hasMatch() && match.captured(0) == trimmed) {
            // A block: every line indented as the placeholder.
            const auto it = placeholders.find(match.captured(1));
            if (it == placeholders.end()) {
                throw std::runtime_error("unknown placeholder " + match.captured(0).toStdString());
            }
            const QString indent = line.left(line.indexOf(QLatin1Char('@')));
            for (const QString& generated : it->second()) {
                // Empty lines get no indent, so the output has no trailing blanks. A placeholder
                // that yields no lines at all removes its line from the output.
                out << (generated.isEmpty() ? generated : indent + generated);
            }
            continue;
        }
        // The search starts again from the beginning after each replacement, because positions
        // shift with the length of the inserted text. Inserted text is searched too, so generated
        // words must not contain a placeholder of their own, least of all the one being filled.
        while ((match = name.match(filled)).hasMatch()) {
            const auto it = placeholders.find(match.captured(1));
            if (it == placeholders.end()) {
                throw std::runtime_error("unknown placeholder " + match.captured(0).toStdString());
            }
            filled.replace(match.capturedStart(), match.capturedLength(),
                           it->second().join(QLatin1Char(' ')));
        }
        out << filled;
    }
    // Splitting and joining on the same character keeps the template's final newline, which shows
    // up as an empty last line.
    return out.join(QLatin1Char('\n'));
}

}  // namespace

// Returns 2 for a wrong call (argument count or kind) and 1 when reading, generating or writing
// fails, so a build step can stop on any result but 0.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("use: command_tables bash|zsh|fish|man <template> <output>\n", stderr);
        return 2;
    }
    const QString kind = QString::fromLocal8Bit(argv[1]);
    QFile in(QString::fromLocal8Bit(argv[2]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "command_tables: cannot read %s\n", argv[2]);
        return 1;
    }
    const QString text = QString::fromUtf8(in.readAll());
    QString result;
    try {
        // The manual page goes through its own marker check and not through fill(), so a
        // placeholder in its template would stay as written.
        if (kind == QLatin1String("man")) {
            result = manPage(text);
        } else if (kind == QLatin1String("bash")) {
            result = fill(text, bash());
        } else if (kind == QLatin1String("zsh")) {
            result = fill(text, zsh());
        } else if (kind == QLatin1String("fish")) {
            result = fill(text, fish());
        } else {
            std::fprintf(stderr, "command_tables: unknown kind %s\n", argv[1]);
            return 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "command_tables: %s: %s\n", argv[2], error.what());
        return 1;
    }
    // The output is opened only after the whole text has been built. A failed check or an unknown
    // placeholder has returned by then and leaves an earlier output file as it was.
    QFile out(QString::fromLocal8Bit(argv[3]));
    // write() returns the number of bytes taken, or -1 on error, so comparing it with the full
    // size catches a short write as well as a failed one.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(result.toUtf8()) != result.toUtf8().size()) {
        std::fprintf(stderr, "command_tables: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
