/*
 * Turns the input paths into one list of handles, reading each through a helper that either
 * returns at least one handle or throws a usage error. Entries that were skipped are reported on
 * the way and do not stop the read. A flag shared within the file remembers that standard input
 * was closed at start; it has to be set before any read, because afterwards descriptor 0 is an
 * open /dev/null and no longer looks closed.
 */
#include "scan_input.h"

#include "handle_file.h"
#include "scan_records.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <nlohmann/json.hpp>

namespace tarnwick {

namespace {

bool standardInputClosed = false;

QStringList readHandleInput(const QString& path, bool nameFile, const Reporter& reporter) {
    const bool standardInput = path == QLatin1String("-");
    const QString name = standardInput ? QStringLiteral("standard input") : path;
    HandleFileRead read;
    // Without this check, /dev/null would be read and the error would say that the input holds no
    // valid handle.
    if (standardInput && standardInputClosed) {
        read.problem = HandleFileProblem::closed;
    } else {
        read = standardInput ? readHandleDescriptor(STDIN_FILENO) : readHandleFile(path);
    }
    if (read.problem) {
        switch (*read.problem) {
            case HandleFileProblem::unreadable:
                throw CliError::usage(
                    QStringLiteral("could not read %1: %2").arg(name, read.reason));
            case HandleFileProblem::closed:
                throw CliError::usage(QStringLiteral("%1 is closed").arg(name));
            case HandleFileProblem::tooLarge:
                throw CliError::usage(
                    QStringLiteral("%1 is larger than 10 MB; split it into smaller files")
                        .arg(name));
            case HandleFileProblem::notText:
                throw CliError::usage(QStringLiteral("%1 is not a UTF-8 text file").arg(name));
            case HandleFileProblem::notRegular:
                throw CliError::usage(QStringLiteral("%1 is not a regular file").arg(name));
        }
    }
    const std::vector<SkippedEntry>& skipped = read.file.skipped;
    if (!skipped.empty()) {
        const QString message =
            (nameFile ? name + QStringLiteral(": ") : QString()) + skippedEntriesText(skipped);
        writeStderrLine(QStringLiteral("tarnwick: ") + terminalSafe(message));
        if (reporter.json) {
            std::vector<SkippedLine> named;
            // Names at most kSkippedNamed entries; the record carries the others as a count, which
            // cannot go below zero because the loop also stops at the end of the list.
            for (std::size_t i = 0; i < skipped.size() && i < kSkippedNamed; ++i) {
                named.push_back({skipped[i].line, entryExcerpt(skipped[i].entry)});
            }
            reporter.emit(
                skippedWarningRecord(message, name, named, skipped.size() - named.size()));
        }
    }
    // Tested after the skipped entries are reported, so an input of nothing but bad entries still
    // has them named before the error.
    if (read.file.handles.isEmpty()) {
        throw CliError::usage(QStringLiteral("%1 holds no valid handle").arg(name));
    }
    return read.file.handles;
}

}  // namespace

QStringList readHandleInputs(const QStringList& paths, const Reporter& reporter) {
    QStringList handles;
    for (const QString& path : paths) {
        // A throw here drops the handles of earlier paths too: the caller gets all the inputs or
        // none.
        handles << readHandleInput(path, paths.size() > 1, reporter);
    }
    return handles;
}

bool standardInputWasClosed() {
    return standardInputClosed;
}

void holdClosedStandardInput() {
    if (::fcntl(STDIN_FILENO, F_GETFD) >= 0 || errno != EBADF) {
        return;
    }
    standardInputClosed = true;
    // open() answers the lowest free descriptor, which is the one just found closed.
    ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

}  // namespace tarnwick
