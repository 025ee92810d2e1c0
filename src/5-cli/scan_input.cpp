#include "scan_input.h"

#include "handle_file.h"

#include <QFile>

#include <nlohmann/json.hpp>

namespace tarnwick {

QStringList readHandleInput(const QString& path, const Reporter& reporter) {
    const bool standardInput = path == QLatin1String("-");
    const QString name = standardInput ? QStringLiteral("standard input") : path;
    HandleFileRead read;
    if (standardInput) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            throw CliError::usage(
                QStringLiteral("could not read %1: %2").arg(name, in.errorString()));
        }
        const QByteArray bytes = in.read(kHandleFileLimit + 1);
        if (in.error() != QFileDevice::NoError) {
            throw CliError::usage(
                QStringLiteral("could not read %1: %2").arg(name, in.errorString()));
        }
        read = readHandleBytes(bytes);
    } else {
        read = readHandleFile(path);
    }
    if (read.problem) {
        switch (*read.problem) {
            case HandleFileProblem::unreadable:
                throw CliError::usage(
                    QStringLiteral("could not read %1: %2").arg(name, read.reason));
            case HandleFileProblem::tooLarge:
                throw CliError::usage(
                    QStringLiteral("%1 is larger than 10 MB; split it into smaller files")
                        .arg(name));
            case HandleFileProblem::notText:
                throw CliError::usage(QStringLiteral("%1 is not a UTF-8 text file").arg(name));
        }
    }
    if (!read.file.skipped.empty()) {
        const QString message = skippedEntriesText(read.file.skipped);
        writeStderrLine(QStringLiteral("tarnwick: ") + terminalSafe(message));
        if (reporter.json) {
            nlohmann::ordered_json record;
            record["type"] = "warning";
            record["code"] = "skipped";
            record["message"] = message.toStdString();
            nlohmann::ordered_json entries = nlohmann::ordered_json::array();
            for (const SkippedEntry& skipped : read.file.skipped) {
                entries.push_back({{"line", skipped.line}, {"entry", skipped.entry.toStdString()}});
            }
            record["skipped"] = entries;
            reporter.emit(record);
        }
    }
    if (read.file.handles.isEmpty()) {
        throw CliError::usage(QStringLiteral("%1 holds no valid handle").arg(name));
    }
    return read.file.handles;
}

}  // namespace tarnwick
