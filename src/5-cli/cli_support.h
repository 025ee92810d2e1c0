#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include <nlohmann/json_fwd.hpp>

namespace tarnwick {

enum class ExportFormat;

// The one failure type of the command line.
class CliError : public std::runtime_error {
public:
    CliError(QString code, QString message, int exitCode)
        : std::runtime_error(message.toStdString()),
          code(std::move(code)),
          message(std::move(message)),
          exitCode(exitCode) {}

    static CliError usage(const QString& message) { return {QStringLiteral("usage"), message, 2}; }
    static CliError app(const QString& message) { return {QStringLiteral("app"), message, 4}; }
    static CliError internal(const QString& message) {
        return {QStringLiteral("internal"), message, 4};
    }

    QString code;
    QString message;
    int exitCode;
};

// Writes the command line's messages, records and errors.
class Reporter {
public:
    bool json = false;
    bool quiet = false;

    // A line to standard output.
    void out(const QString& line) const;
    // A line to standard error, unless quiet.
    void info(const QString& line) const;
    // One compact JSON line to standard output.
    void emit(const nlohmann::ordered_json& record) const;
    // "tarnwick: " and the message on standard error, always; the error record in JSON mode.
    int fail(const CliError& error) const;
};

// Writes a line to standard error whatever the quiet flag says.
void writeStderrLine(const QString& line);
// "tarnwick: <path> is set aside: <reason>", for a site-health file that was not read.
void reportSetAside(const QString& path, const QString& reason);

// Flushes standard output. Returns 0, or the error number of the first write to it that
// failed; after a failure nothing more is written there.
int flushStandardOutput();

// The text as text output shows it: control characters as visible escapes (visible_text.h), so
// that a catalogue cannot move the cursor, retitle the terminal, forge a line or reorder one.
QString terminalSafe(const QString& text);

// The parsed arguments of one command.
class Args {
public:
    std::set<QString> flags;
    std::map<QString, QStringList> values;
    QStringList positionals;

    // Throws a usage CliError.
    static Args parse(const QStringList& args, const QString& command,
                      const std::set<QString>& flagNames,
                      const std::map<QString, QString>& shortForms,
                      const std::set<QString>& options = {});

    bool has(const QString& flag) const { return flags.count(flag) > 0; }
    QStringList all(const QString& option) const;
    std::optional<QString> value(const QString& option) const;
};

// The lowercased, trimmed, non-empty items of comma-separated option values, in order.
QStringList splitList(const QStringList& values);

// The option's value, or its default scan limit when it was not given ("timeout" in seconds,
// otherwise the concurrency). Throws a usage CliError for anything but a whole number from 1 to
// max.
int boundedInt(const std::optional<QString>& text, const QString& name, int max);

// The report format that --out's file extension names. Throws a usage CliError.
ExportFormat exportFormat(const QString& path);

// A short text for an elapsed time: "0.4s", "12s", "1m 05s".
QString shortDuration(std::chrono::microseconds duration);

}  // namespace tarnwick
