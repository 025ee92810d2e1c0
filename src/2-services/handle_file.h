#pragma once

// Handles read from a text file: one per line or several separated as in the handle field,
// blank lines and lines starting with "#" skipped, and every invalid entry kept with its line
// number so that it can be named.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace tarnwick {

inline constexpr qint64 kHandleFileLimit = 10 * 1024 * 1024;

struct SkippedEntry {
    int line = 0;  // from 1
    QString entry;
};

struct HandleFile {
    QStringList handles;  // the valid entries in file order, repeats included
    std::vector<SkippedEntry> skipped;
};

enum class HandleFileProblem { unreadable, tooLarge, notText, closed, notRegular };

struct HandleFileRead {
    std::optional<HandleFileProblem> problem;
    QString reason;  // the file system's words for `unreadable`
    HandleFile file;
};

// Splits decoded text into handles and skipped entries.
HandleFile parseHandleFile(const QString& text);
// Decodes and splits the bytes of a file: more than the limit, a NUL byte or bytes that are not
// UTF-8 are a problem.
HandleFileRead readHandleBytes(const QByteArray& bytes);
// Reads the file at `path` to its end (at most one byte over the limit), also when it is a pipe
// whose writer is slow.
HandleFileRead readHandleFile(const QString& path);
// The same, where nothing may wait: anything but a regular file (a folder, a named pipe, a
// device, a socket) is the problem `notRegular`, found before a byte is read.
HandleFileRead readRegularHandleFile(const QString& path);
// The same for an open descriptor (standard input), which is left open. One that is not open
// is the problem `closed`.
HandleFileRead readHandleDescriptor(int fd);

// One read(2) from `fd`: an interrupted call is made again, and a descriptor left non-blocking by
// whoever passed it waits for its writer. Below 0 only for a real error, with errno set.
ssize_t readWaiting(int fd, char* buffer, std::size_t size);

// How many skipped entries are named one by one; the rest are counted.
inline constexpr std::size_t kSkippedNamed = 10;
// The entry as a message quotes it: its first 40 characters, then "…".
QString entryExcerpt(const QString& entry);
// "skipped 1 entry that is not a valid handle: line 5 'not valid!'"; past kSkippedNamed entries
// ", and 199,990 more"; empty without skips.
QString skippedEntriesText(const std::vector<SkippedEntry>& skipped);

}  // namespace tarnwick
