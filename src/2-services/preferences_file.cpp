/*
 * Reads the shared preferences into a map and writes changes back by replacing the whole file. A
 * reading checks the path, opens it, checks again through the descriptor and hands the bytes to
 * the INI parser. An update takes the lock, reads, resolves a link, lets the caller change a copy
 * of the values, then writes a temporary file and renames it over the target. Readers need no
 * lock, because the rename lets them find either the old content or the new. File errors come back
 * as a StoreProblem beside the values.
 */
#include "preferences_file.h"

#include "ini_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tarnwick {

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

FileStamp stampOf(const struct stat& info) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = static_cast<long long>(info.st_dev);
    stamp.inode = static_cast<long long>(info.st_ino);
    stamp.size = static_cast<long long>(info.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    stamp.modifiedNs =
        static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL + info.st_mtim.tv_nsec;
    return stamp;
}

QString notRegular() {
    return QStringLiteral("not a regular file; it is left as it is");
}

// A lock file without content is what a process killed between creating and filling it leaves;
// one that a live process holds also carries that process's advisory lock, which
// removeStaleLockFile respects, so only an abandoned one goes.
void dropEmptyLock(const QString& lockPath) {
    const QFileInfo info(lockPath);
    if (info.exists() && info.isFile() && info.size() == 0) {
        QLockFile(lockPath).removeStaleLockFile();
    }
}

// A write may take fewer bytes than asked, so the loop moves on by what was taken: of 10 bytes
// with 4 written, 6 are left. On false, errno still holds the reason for the caller.
bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Writes the bytes to a new file beside the target and renames it over the target, keeping
// the target's permissions.
std::optional<StoreProblem> replaceFile(const QString& target, const QByteArray& bytes,
                                        std::optional<mode_t> mode) {
    // The temporary file sits in the target's folder because a rename cannot cross file systems.
    // For prefs.ini and the random number 42 its name is .prefs.ini.0000002a.tmp.
    const QString temporary = QFileInfo(target).path() + QStringLiteral("/.") +
                              QFileInfo(target).fileName() +
                              QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(),
                                                            8, 16, QLatin1Char('0'));
    const QByteArray temporaryName = QFile::encodeName(temporary);
    // O_EXCL refuses a name already taken, so no existing file is overwritten here. Without a mode
    // to keep, the new file gets 0600, for the owner alone.
    const int fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          mode.value_or(0600));
    if (fd < 0) {
        return StoreProblem{target, systemReason(errno)};
    }
    int error = 0;
    // Synced before the rename, so that the target's name does not lead to content that has not
    // reached the disk. The fchmod is needed because the umask may have removed bits from the mode
    // given to open. The first step that fails skips the rest, which keeps its errno.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0 || (mode && ::fchmod(fd, *mode) != 0)) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 &&
        ::rename(temporaryName.constData(), QFile::encodeName(target).constData()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporaryName.constData());
        // Uses the saved reason, since the unlink may have set errno anew.
        return StoreProblem{target, systemReason(error)};
    }
    return std::nullopt;
}

}  // namespace

FileStamp PreferencesFile::stamp() const {
    struct stat info {};
    // stat follows a link, so the stamp is that of the file it leads to; any failure gives the
    // stamp of a missing file.
    if (::stat(QFile::encodeName(_path).constData(), &info) != 0) {
        return {};
    }
    return stampOf(info);
}

PreferencesFile::Read PreferencesFile::read() const {
    Read result;
    const QByteArray name = QFile::encodeName(_path);
    // Looked at before it is opened: opening a device can act on it.
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        // A missing file is no problem, so a first update can start from an empty map.
        if (errno != ENOENT) {
            result.problem = StoreProblem{_path, systemReason(errno)};
        }
        return result;
    }
    result.stamp = stampOf(info);
    if (S_ISDIR(info.st_mode)) {
        result.problem = StoreProblem{_path, systemReason(EISDIR)};
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        // A device (a link to /dev/null, say) or a pipe is read as empty, never opened.
        result.problem = StoreProblem{_path, notRegular()};
        return result;
    }
    // Non-blocking, so that a pipe put in the file's place meanwhile cannot hold the program up.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.problem = StoreProblem{_path, systemReason(errno)};
        return result;
    }
    // The path may lead elsewhere since the first look, so the opened descriptor is what counts.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.problem = StoreProblem{_path, notRegular()};
        ::close(fd);
        return result;
    }
    result.stamp = stampOf(info);
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.problem = StoreProblem{_path, systemReason(errno)};
            ::close(fd);
            return result;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, got);
    }
    ::close(fd);
    // A failed parse must not pass for an empty map: update would then write the file without its
    // old values.
    const std::optional<QVariantMap> values = parseIni(bytes);
    if (!values) {
        result.problem = StoreProblem{
            _path, QStringLiteral("no scratch file could be made in ") + QDir::tempPath()};
        return result;
    }
    result.values = *values;
    return result;
}

PreferencesFile::Read PreferencesFile::update(const Change& change) const {
    const QString folder = QFileInfo(_path).path();
    std::error_code made;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), made);
    if (made) {
        return Read{{}, {}, StoreProblem{folder, QString::fromStdString(made.message())}};
    }

    dropEmptyLock(lockPath());
    // Held until the function returns, by whichever way, so reading, changing and renaming happen
    // under one lock.
    QLockFile lock(lockPath());
    if (!lock.tryLock(lockWaitMs)) {
        const QString reason = lock.error() == QLockFile::LockFailedError
                                   ? QStringLiteral("another process holds its lock")
                                   : QStringLiteral("its lock file %1 cannot be made: %2")
                                         .arg(lockPath(), systemReason(EACCES));
        // Read without the lock, so the caller still gets the current values; the lock's reason
        // replaces any problem of that reading.
        Read failed = read();
        failed.problem = StoreProblem{_path, reason};
        return failed;
    }

    Read current = read();
    if (current.problem) {
        return current;
    }
    // Where the file is a link, the file it leads to is replaced and the link stays.
    QString target = _path;
    std::optional<mode_t> mode;
    struct stat linkInfo {};
    if (::lstat(QFile::encodeName(_path).constData(), &linkInfo) == 0) {
        if (S_ISLNK(linkInfo.st_mode)) {
            target = QFileInfo(_path).canonicalFilePath();
            struct stat info {};
            if (target.isEmpty() || ::stat(QFile::encodeName(target).constData(), &info) != 0) {
                current.problem =
                    StoreProblem{_path, QStringLiteral("a link that leads to no file")};
                return current;
            }
            if (!S_ISREG(info.st_mode)) {
                current.problem = StoreProblem{_path, notRegular()};
                return current;
            }
            // Keeps the permission bits and drops the file type: 0100644 becomes 0644.
            mode = info.st_mode & 07777;
        } else if (!S_ISREG(linkInfo.st_mode)) {
            current.problem = StoreProblem{_path, notRegular()};
            return current;
        } else {
            mode = linkInfo.st_mode & 07777;
        }
    }

    // The change works on a copy, so a failure below still answers the values as read.
    QVariantMap values = current.values;
    change(values);
    const std::optional<QByteArray> bytes = writeIni(values);
    if (!bytes) {
        current.problem = StoreProblem{
            _path, QStringLiteral("no scratch file could be made in ") + QDir::tempPath()};
        return current;
    }
    if (std::optional<StoreProblem> failed = replaceFile(target, *bytes, mode)) {
        current.problem = failed;
        return current;
    }
    // The lock is still held here, so no other process that takes it can write between the rename
    // and the stamp.
    return Read{values, stamp(), std::nullopt};
}

}  // namespace tarnwick
