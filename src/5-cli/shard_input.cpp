/*
 * Feeds one input, a file or standard input, into a ScanLines, and tells whether a report's target
 * is also one of the inputs. Only regular files and pipes are read; a named path is checked before
 * it is opened and again on the open descriptor. Failures are thrown as usage errors that name the
 * input. The stream is begun before the checks and ended only after a full read, so after a throw
 * the ScanLines still has an unfinished stream.
 */
#include "shard_input.h"

#include "cli_support.h"
#include "handle_file.h"
#include "scan_input.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarnwick {

namespace {

bool standardInput(const QString& path) {
    return path == QLatin1String("-");
}

QString inputName(const QString& path) {
    return standardInput(path) ? QStringLiteral("standard input") : path;
}

// On failure the result is empty and errno holds the reason, which readShard turns into its
// message.
std::optional<struct stat> statOf(const QString& path) {
    struct stat info {};
    const int done = standardInput(path) ? ::fstat(STDIN_FILENO, &info)
                                         : ::stat(QFile::encodeName(path).constData(), &info);
    return done == 0 ? std::optional(info) : std::nullopt;
}

CliError unreadable(const QString& path, const QString& reason) {
    return CliError::usage(QStringLiteral("could not read %1: %2").arg(inputName(path), reason));
}

void requireFileOrPipe(const QString& path, const struct stat& info) {
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
        throw unreadable(path, QStringLiteral("not a regular file or a pipe"));
    }
}

// Text that `scan --json` never writes, but an editor or a Windows shell's redirection may.
bool utf16(std::string_view start) {
    if (start.size() < 2) {
        return false;
    }
    const auto a = static_cast<unsigned char>(start[0]);
    const auto b = static_cast<unsigned char>(start[1]);
    // Either byte order mark counts, and so does exactly one zero among the two bytes: "{" in
    // little-endian UTF-16 is 7B 00. Two zeros do not.
    return (a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF) || ((a == 0) != (b == 0));
}

void readAll(int fd, const QString& path, ScanLines& lines) {
    char buffer[1 << 16];
    std::string start;  // the first bytes, until there are two to tell UTF-16 by
    bool begun = false;
    for (;;) {
        const ssize_t got = readWaiting(fd, buffer, sizeof buffer);
        if (got < 0) {
            throw unreadable(path, QString::fromLocal8Bit(std::strerror(errno)));
        }
        std::string_view bytes(buffer, std::size_t(got));
        if (!begun) {
            start.append(bytes);
            // Waits for three bytes, the length of a UTF-8 byte order mark, since a pipe may
            // deliver EF alone and BB BF later. A read of 0 ends the wait, so an input of one or
            // two bytes still gets through.
            if (got > 0 && start.size() < 3) {
                continue;
            }
            if (utf16(start)) {
                throw CliError::usage(
                    QStringLiteral("%1 is UTF-16 text, and report reads the UTF-8 that scan "
                                   "--json writes; convert it first (iconv -f UTF-16 -t UTF-8)")
                        .arg(inputName(path)));
            }
            begun = true;
            // From the held bytes rather than the buffer, which has only the latest read. The view
            // stays valid because start is not changed again.
            bytes = start;
            if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
                bytes.remove_prefix(3);
            }
        }
        // An input that ended before three bytes came still has them to pass on here; otherwise
        // bytes is empty and feed does nothing.
        if (got == 0) {
            lines.feed(bytes);
            return;
        }
        lines.feed(bytes);
    }
}

}  // namespace

std::optional<QString> inputAt(const QStringList& paths, const QString& target) {
    // A target that cannot be examined, such as one that does not exist yet, matches no input.
    const std::optional<struct stat> out = statOf(target);
    if (!out) {
        return std::nullopt;
    }
    for (const QString& path : paths) {
        const std::optional<struct stat> in = statOf(path);
        // Device and inode identify the file itself, so a link, another spelling of the path or a
        // redirected standard input is recognised too.
        if (in && in->st_dev == out->st_dev && in->st_ino == out->st_ino) {
            return inputName(path);
        }
    }
    return std::nullopt;
}

void readShard(const QString& path, ScanLines& lines) {
    lines.begin(inputName(path));
    if (standardInput(path)) {
        // Asked first, because descriptor 0 is then /dev/null, which would be refused as not being
        // a regular file or a pipe and hide the real reason.
        if (standardInputWasClosed()) {
            throw CliError::usage(QStringLiteral("standard input is closed"));
        }
        const std::optional<struct stat> info = statOf(path);
        if (!info) {
            throw unreadable(path, QString::fromLocal8Bit(std::strerror(errno)));
        }
        requireFileOrPipe(path, *info);
        readAll(STDIN_FILENO, path, lines);
        lines.end();
        return;
    }
    // Known before opening: opening some devices has effects of its own.
    const std::optional<struct stat> before = statOf(path);
    if (!before) {
        throw unreadable(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    requireFileOrPipe(path, *before);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw unreadable(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat info {};
    try {
        if (::fstat(fd, &info) != 0) {
            throw unreadable(path, QString::fromLocal8Bit(std::strerror(errno)));
        }
        // The path may lead to something else by the time it is opened, so the check is repeated
        // on what was in fact opened.
        requireFileOrPipe(path, info);
        readAll(fd, path, lines);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    lines.end();
}

}  // namespace tarnwick
