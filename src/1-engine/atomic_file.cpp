#include "atomic_file.h"

#include <QFile>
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

QString notRegular() {
    return QStringLiteral(
        "it is not a regular file (a device, pipe, socket or folder is never replaced)");
}

// The file that gets replaced: the target itself, or the file a symbolic link points to.
QByteArray resolvedTarget(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink() && info.exists()) {
        return QFile::encodeName(info.canonicalFilePath());
    }
    return QFile::encodeName(info.absoluteFilePath());
}

std::optional<QString> problemWith(const QByteArray& target) {
    struct stat st {};
    if (::stat(target.constData(), &st) == 0) {
        return S_ISREG(st.st_mode) ? std::nullopt : std::optional(notRegular());
    }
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
    if (::access(folder.constData(), W_OK | X_OK) != 0) {
        return systemReason(errno);
    }
    return std::nullopt;
}

bool writeAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        left -= std::size_t(n);
    }
    return true;
}

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
public:
    ~TemporaryFile() {
        if (fd >= 0) {
            ::close(fd);
        }
        if (!path.isEmpty()) {
            ::unlink(path.constData());
        }
    }
    int fd = -1;
    QByteArray path;
};

}  // namespace

std::optional<QString> fileTargetProblem(const QString& path) {
    return problemWith(resolvedTarget(path));
}

std::optional<QString> writeFileAtomically(const QString& path,
                                           const std::function<void(const ByteWriter&)>& produce) {
    const QByteArray target = resolvedTarget(path);
    if (std::optional<QString> problem = problemWith(target)) {
        return problem;
    }
    const QFileInfo targetInfo(QFile::decodeName(target));
    const QByteArray folder = QFile::encodeName(targetInfo.absolutePath());
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;

    TemporaryFile temporary;
    std::random_device seed;
    for (int attempt = 0; attempt < 100 && temporary.fd < 0; ++attempt) {
        temporary.path = folder + "/." + QFile::encodeName(targetInfo.fileName()) + '.' +
                         QByteArray::number(seed(), 36) + ".tmp";
        temporary.fd =
            ::open(temporary.path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (temporary.fd < 0 && errno != EEXIST) {
            const int error = errno;
            temporary.path.clear();
            return systemReason(error);
        }
    }
    if (temporary.fd < 0) {
        temporary.path.clear();
        return systemReason(EEXIST);
    }

    int error = 0;
    produce([&](std::string_view bytes) {
        // After a failed write the rest is not written; the temporary file is dropped below.
        if (error == 0 && !bytes.empty() && !writeAll(temporary.fd, bytes)) {
            error = errno;
        }
    });
    if (error == 0 && replacing && ::fchmod(temporary.fd, old.st_mode & 07777) != 0) {
        error = errno;
    }
    if (error == 0 && ::fsync(temporary.fd) != 0) {
        error = errno;
    }
    const int closed = ::close(temporary.fd);
    temporary.fd = -1;
    if (error == 0 && closed != 0) {
        error = errno;
    }
    if (error != 0) {
        return systemReason(error);
    }
    // The target may have changed meanwhile: never rename over anything but a file.
    if (std::optional<QString> problem = problemWith(target)) {
        return problem;
    }
    if (::rename(temporary.path.constData(), target.constData()) != 0) {
        return systemReason(errno);
    }
    temporary.path.clear();
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

}  // namespace tarnwick
