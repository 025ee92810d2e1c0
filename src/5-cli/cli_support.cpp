/*
 * Turns command-line words into checked values and sends lines, JSON records and errors to the
 * standard streams. Output for standard output goes through writeOut, which keeps the first
 * failure in the shared stdoutError; flushStandardOutput reports it and so belongs after the last
 * write. Args::parse sorts words into flags, values and positionals, and splitList and boundedInt
 * refine the values. Rejected input is thrown as a CliError, which Reporter::fail prints and turns
 * into an exit code.
 */
#include "cli_support.h"

#include "report_format.h"
#include "scanner.h"
#include "visible_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace tarnwick {

namespace {

// Standard output is the process's own, once: the first failed write to it is kept here.
int stdoutError = 0;

void writeOut(const char* data, std::size_t size) {
    if (stdoutError != 0) {
        return;
    }
    // Cleared first so that a stale errno is not taken for this failure. EIO stands in when the
    // library sets none, because 0 would read as success.
    errno = 0;
    if (std::fwrite(data, 1, size, stdout) != size || std::ferror(stdout)) {
        stdoutError = errno != 0 ? errno : EIO;
    }
}

void writeLine(FILE* stream, const QString& line) {
    // The text and its line break are joined so that they go out in one fwrite.
    const QByteArray bytes = line.toUtf8() + '\n';
    if (stream == stdout) {
        writeOut(bytes.constData(), std::size_t(bytes.size()));
        return;
    }
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

}  // namespace

void writeStderrLine(const QString& line) {
    writeLine(stderr, line);
}

void reportSetAside(const QString& path, const QString& reason) {
    // An empty reason prints nothing, so a caller can pass its result on without testing it.
    if (!reason.isEmpty()) {
        writeStderrLine(QStringLiteral("tarnwick: ") +
                        terminalSafe(QStringLiteral("%1 is set aside: %2").arg(path, reason)));
    }
}

int flushStandardOutput() {
    // Standard output may be buffered, so a write that seemed to succeed can fail only at this
    // flush. An earlier error is kept and the flush skipped.
    if (stdoutError == 0) {
        errno = 0;
        if (std::fflush(stdout) != 0) {
            stdoutError = errno != 0 ? errno : EIO;
        }
    }
    return stdoutError;
}

QString terminalSafe(const QString& text) {
    return visibleControls(text);
}

// Prints the line as given, without escaping: callers pass catalogue text through terminalSafe
// themselves, whereas info does it for them.
void Reporter::out(const QString& line) const {
    writeLine(stdout, line);
}

void Reporter::info(const QString& line) const {
    if (!quiet) {
        writeLine(stderr, terminalSafe(line));
    }
}

void Reporter::emit(const nlohmann::ordered_json& record) const {
    // The replace handler substitutes invalid UTF-8, where the default one would throw in the
    // middle of reporting. An indent of -1 keeps the record on one line.
    const std::string text =
        record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
    writeOut(text.data(), text.size());
}

int Reporter::fail(const CliError& error) const {
    writeLine(stderr, QStringLiteral("tarnwick: ") + terminalSafe(error.message));
    if (json) {
        // Pushes the plain message out before the record is written, which keeps their order when
        // both streams share a destination.
        std::fflush(stderr);
        nlohmann::ordered_json record;
        record["type"] = "error";
        record["code"] = error.code.toStdString();
        record["message"] = error.message.toStdString();
        record["exitCode"] = error.exitCode;
        emit(record);
    }
    return error.exitCode;
}

Args Args::parse(const QStringList& args, const QString& command,
                 const std::set<QString>& flagNames, const std::map<QString, QString>& shortForms,
                 const std::set<QString>& options) {
    Args parsed;
    bool endOfOptions = false;
    const auto unknown = [&](const QString& shown) {
        return CliError::usage(
            QStringLiteral("unknown option '%1' for '%2' (see tarnwick %2 --help)")
                .arg(shown, command));
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // A lone "-" is a positional, and so is every word after "--", which lets a positional
        // begin with a dash.
        if (endOfOptions || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            parsed.positionals << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            endOfOptions = true;
            continue;
        }
        QString name;
        std::optional<QString> inlineValue;
        if (arg.startsWith(QLatin1String("--"))) {
            const QString rest = arg.mid(2);
            // Only the first '=' splits, so "--out=a=b" gives the value "a=b". "--json=" still has
            // an inline value, an empty one, and is refused below as a flag given a value.
            const qsizetype eq = rest.indexOf(QLatin1Char('='));
            name = eq < 0 ? rest : rest.left(eq);
            if (eq >= 0) {
                inlineValue = rest.mid(eq + 1);
            }
        } else {
            // Short forms are looked up as whole words, dash included: "-jh" is not split into
            // "-j" and "-h", and "-j=x" is unknown.
            const auto it = shortForms.find(arg);
            if (it == shortForms.end()) {
                throw unknown(arg);
            }
            name = it->second;
        }
        if (flagNames.count(name) == 0) {
            if (options.count(name) == 0) {
                throw unknown(QStringLiteral("--") + name);
            }
            QString value;
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Takes the next word whatever it looks like, so "--out --json" stores "--json" as
                // the value. Advancing i keeps the loop from reading that word again.
                value = args[++i];
            } else {
                throw CliError::usage(QStringLiteral("--%1 needs a value").arg(name));
            }
            parsed.values[name] << value;
            continue;
        }
        if (inlineValue) {
            throw CliError::usage(QStringLiteral("--%1 takes no value").arg(name));
        }
        parsed.flags.insert(name);
    }
    return parsed;
}

QStringList Args::all(const QString& option) const {
    const auto it = values.find(option);
    return it == values.end() ? QStringList() : it->second;
}

std::optional<QString> Args::value(const QString& option) const {
    const auto it = values.find(option);
    if (it == values.end() || it->second.isEmpty()) {
        return std::nullopt;
    }
    // When an option is repeated the last value wins; all() returns the whole list in order.
    return it->second.last();
}

QStringList splitList(const QStringList& values) {
    QStringList items;
    for (const QString& value : values) {
        for (const QString& piece : value.split(QLatin1Char(','))) {
            const QString item = piece.trimmed();
            if (!item.isEmpty()) {
                // Duplicates are kept: "a, ,A" gives "a" twice and drops the blank piece.
                items << item.toLower();
            }
        }
    }
    return items;
}

int boundedInt(const std::optional<QString>& text, const QString& name, int max) {
    if (!text) {
        return name == QLatin1String("timeout") ? int(defaultScanLimits.timeout.count())
                                                : defaultScanLimits.concurrency;
    }
    const auto fail = [&] {
        return CliError::usage(
            QStringLiteral("--%1 must be a whole number from %2 to %3").arg(name).arg(1).arg(max));
    };
    QString digits = text->trimmed();
    bool negative = false;
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-'))) {
        // The sign is remembered and removed, so "+5" passes as 5 and "-5" gets through the digit
        // check to be refused by the range check.
        negative = digits.startsWith(QLatin1Char('-'));
        digits = digits.mid(1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.mid(2);
    }
    // toULongLong alone would accept its own prefixes, signs and blanks: check the digits first.
    const bool wellFormed =
        !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [&](QChar c) {
            return base == 16 ? std::isxdigit(c.unicode()) != 0 && c.unicode() < 128
                              : c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
    if (!wellFormed) {
        throw fail();
    }
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, base);
    // The digits of "-5" parse as 5, hence the separate test of the sign; ok is false when the
    // number overflows 64 bits. With a max of 64, "0x1F" gives 31 and "0x41", which is 65, is
    // refused.
    if (!ok || negative || value < 1 || value > qulonglong(max)) {
        throw fail();
    }
    return int(value);
}

ExportFormat exportFormat(const QString& path) {
    if (const std::optional<ExportFormat> format = exportFormatOfPath(path)) {
        return *format;
    }
    throw CliError::usage(QStringLiteral("--out needs a %1 file").arg(exportExtensionList()));
}

QString shortDuration(std::chrono::microseconds duration) {
    const long long ms = duration.count() / 1000;
    if (ms < 10000) {
        // Rounded in whole tenths, half up: a double would round 150 ms down to 0.1s.
        const long long tenths = (ms + 50) / 100;
        // Rounding can carry over: 9950 ms makes 100 tenths and shows as "10.0s".
        return QStringLiteral("%1.%2s").arg(tenths / 10).arg(tenths % 10);
    }
    // From ten seconds on, the rest is cut off, not rounded: 12900 ms shows as "12s", and 65000 ms
    // as "1m 05s".
    const long long seconds = ms / 1000;
    if (seconds < 60) {
        return QString::number(seconds) + QLatin1Char('s');
    }
    return QStringLiteral("%1m %2s").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace tarnwick
