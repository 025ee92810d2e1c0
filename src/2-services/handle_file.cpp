/*
 * Turns a path, a descriptor or raw bytes into a list of handles plus the entries that were
 * refused, and words a message about the latter. The path readers open a descriptor for
 * readHandleDescriptor(), which gathers the bytes through readWaiting() and passes them to
 * readHandleBytes() for the size and encoding checks; parseHandleFile() then splits the decoded
 * text line by line. A failure on the way is reported in `problem`, and the list of handles then
 * stays empty.
 */
#include "handle_file.h"

#include "handles.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarnwick {

HandleFile parseHandleFile(const QString& text) {
    HandleFile file;
    QString body = text;
    // trimmed() does not take a byte-order mark for white space, so left in place it would keep a
    // first line starting with "#" from being skipped.
    if (body.startsWith(QChar(0xFEFF))) {
        body.remove(0, 1);
    }
    const QStringList lines = body.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Trimming also removes the carriage return that splitting at "\n" leaves on files with
        // CRLF line ends.
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // Each line on its own, so that a skipped entry keeps its line number; repeats are
        // found later, over all handles together.
        const HandleParse parsed = parseHandles(line);
        file.handles << parsed.valid << parsed.repeated;
        for (const QString& entry : parsed.invalid) {
            file.skipped.push_back({int(i + 1), entry});
        }
    }
    return file;
}

HandleFileRead readHandleBytes(const QByteArray& bytes) {
    HandleFileRead read;
    if (bytes.size() > kHandleFileLimit) {
        read.problem = HandleFileProblem::tooLarge;
        return read;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // The error state is known only after the conversion above has run. NUL is valid UTF-8, so the
    // decoder does not report it and it needs its own test.
    if (decoder.hasError() || bytes.contains('\0')) {
        read.problem = HandleFileProblem::notText;
        return read;
    }
    read.file = parseHandleFile(text);
    return read;
}

ssize_t readWaiting(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0) {
            return got;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return got;
        }
        // Waits without a time limit. The outcome of poll() is not looked at, because the next
        // read() tells data, end of input and errors apart.
        pollfd ready{fd, POLLIN, 0};
        ::poll(&ready, 1, -1);
    }
}

HandleFileRead readHandleDescriptor(int fd) {
    HandleFileRead read;
    if (::fcntl(fd, F_GETFD) < 0) {
        read.problem = HandleFileProblem::closed;
        return read;
    }
    QByteArray bytes;
    char buffer[65536];
    // One byte over the limit is enough to know the input is too large.
    while (bytes.size() <= kHandleFileLimit) {
        // The limit equals 160 full buffers. At exactly 10,485,760 bytes the loop still reads once
        // more, to tell the end of the input from a surplus.
        const ssize_t got = readWaiting(fd, buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, qsizetype(got));
            continue;
        }
        if (got == 0) {
            break;
        }
        // EBADF can still occur after the check above, for example on a descriptor that is open
        // for writing only.
        read.problem = errno == EBADF ? HandleFileProblem::closed : HandleFileProblem::unreadable;
        read.reason = QString::fromLocal8Bit(std::strerror(errno));
        return read;
    }
    return readHandleBytes(bytes);
}

HandleFileRead readHandleFile(const QString& path) {
    // This open blocks: on a named pipe it waits until a writer appears. readRegularHandleFile()
    // is the variant that does not.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        HandleFileRead read;
        read.problem = HandleFileProblem::unreadable;
        read.reason = QString::fromLocal8Bit(std::strerror(errno));
        return read;
    }
    HandleFileRead read = readHandleDescriptor(fd);
    ::close(fd);
    return read;
}

HandleFileRead readRegularHandleFile(const QString& path) {
    HandleFileRead read;
    // Must be called straight after the failing call, before anything else can change errno.
    const auto unreadable = [&read] {
        read.problem = HandleFileProblem::unreadable;
        read.reason = QString::fromLocal8Bit(std::strerror(errno));
        return read;
    };
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // Looking at the path first means that a pipe or a device is refused without being opened.
    if (::stat(name.constData(), &info) != 0) {
        return unreadable();
    }
    if (!S_ISREG(info.st_mode)) {
        read.problem = HandleFileProblem::notRegular;
        return read;
    }
    // Without waiting for a writer, should a pipe have taken the file's place since.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return unreadable();
    }
    // The path may name something else by now than it did for stat(), so the opened descriptor
    // itself is asked. A failing fstat() counts as notRegular too.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        read.problem = HandleFileProblem::notRegular;
        return read;
    }
    read = readHandleDescriptor(fd);
    ::close(fd);
    return read;
}

QString entryExcerpt(const QString& entry) {
    constexpr qsizetype shown = 40;
    return entry.size() <= shown ? entry : entry.left(shown) + QChar(0x2026);
}

QString skippedEntriesText(const std::vector<SkippedEntry>& skipped) {
    if (skipped.empty()) {
        return {};
    }
    QStringList named;
    for (std::size_t i = 0; i < skipped.size() && i < kSkippedNamed; ++i) {
        // The entry is inserted last, so a "%1" inside it stays plain text and is not filled by a
        // later arg().
        named << QStringLiteral("line %1 '%2'")
                     .arg(skipped[i].line)
                     .arg(entryExcerpt(skipped[i].entry));
    }
    QString text = (skipped.size() == 1
                        ? QStringLiteral("skipped 1 entry that is not a valid handle: ")
                        : QStringLiteral("skipped %1 entries that are not valid handles: ")
                              .arg(QLocale(QLocale::English).toString(qlonglong(skipped.size())))) +
                   named.join(QLatin1String(", "));
    // With 12 skipped entries, 10 are named and the text ends in ", and 2 more".
    if (skipped.size() > kSkippedNamed) {
        text +=
            QStringLiteral(", and %1 more")
                .arg(QLocale(QLocale::English).toString(qlonglong(skipped.size() - kSkippedNamed)));
    }
    return text;
}

}  // namespace tarnwick
