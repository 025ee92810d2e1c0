/*
 * Replaces a report file in one step, and tells beforehand whether that looks possible. Both entry
 * points resolve the path and judge it with the same helper, so the early check and the write
 * follow the same rules. Results are texts: an empty one means success, otherwise it is the
 * reason.
 */
#include "report_file.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <random>

namespace tarnwick {

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

const QString notRegular =
    QStringLiteral("it is not a regular file (a device, pipe, socket or folder is never replaced)");

// The file the report replaces: the target itself, or the file a symbolic link points to.
QByteArray resolvedTarget(const QString& absolute) {
    const QFileInfo info(absolute);
    // A link that points nowhere fails exists() and is kept as its own path, so a later rename
    // replaces the link itself.
    if (info.isSymLink() && info.exists()) {
        return QFile::encodeName(info.canonicalFilePath());
    }
    return QFile::encodeName(absolute);
}

QString problemWith(const QByteArray& target) {
    struct stat st {};
    if (::stat(target.constData(), &st) == 0) {
        return S_ISREG(st.st_mode) ? QString() : notRegular;
    }
    // Only "does not exist" leads on to the folder check; any other failure, such as a path that
    // may not be searched, is already the answer.
    if (errno != ENOENT) {
        return systemReason(errno);
    }
    const QByteArray folder =
        QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
    if (::stat(folder.constData(), &st) != 0) {
        return systemReason(errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        return systemReason(ENOTDIR);
    }
    // Creating and renaming entries needs write permission on the folder, and reaching them needs
    // search permission.
    if (::access(folder.constData(), W_OK | X_OK) != 0) {
        return systemReason(errno);
    }
    return QString();
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(left));
        if (n < 0) {
            // A signal came before any byte was taken, so the same piece is tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A write may take less than it was offered: if 4 of 10 bytes went out, the next round
        // starts at the fifth with 6 left.
        data += n;
        left -= n;
    }
    return true;
}

}  // namespace

QString reportTargetProblem(const QString& absolute) {
    return problemWith(resolvedTarget(absolute));
}

QString writeReportFile(const QString& absolute, const QByteArray& bytes) {
    const QByteArray target = resolvedTarget(absolute);
    if (QString problem = problemWith(target); !problem.isEmpty()) {
        return problem;
    }
    const QFileInfo targetInfo(QFile::decodeName(target));
    const QByteArray folder = QFile::encodeName(targetInfo.absolutePath());
    // An existing report keeps its permissions; a new one gets the usual ones.
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;

    std::random_device seed;
    QByteArray temporary;
    int fd = -1;
    // O_EXCL refuses a name that is already there, so a clash draws another number, up to 100
    // times. Any other error would come back on each attempt and ends the search at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder + "/." + QFile::encodeName(targetInfo.fileName()) + '.' +
                    QByteArray::number(seed(), 36) + ".tmp";
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return systemReason(errno);
        }
    }
    if (fd < 0) {
        return systemReason(EEXIST);
    }
    int error = 0;
    // The order matters: the first step to fail stops the rest, so errno still belongs to it. It
    // is saved before close() can change it. The mask keeps the permission bits and drops the file
    // type.
    if (!writeAll(fd, bytes) || (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) ||
        ::fsync(fd) != 0) {
        error = errno;
    }
    // close() can report a write error that came late; an earlier error is kept, as it is nearer
    // to the cause.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    // The target may have changed since the check: never rename over anything but a file.
    if (error == 0) {
        if (QString problem = problemWith(target); !problem.isEmpty()) {
            ::unlink(temporary.constData());
            return problem;
        }
    }
    // A rename replaces the target in one step only within a file system, which is why the
    // temporary file was made in the target's own folder.
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.constData());
        return systemReason(error);
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new report is already in place, so a failure from here on is not reported.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return QString();
}

}  // namespace tarnwick
