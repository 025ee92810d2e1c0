#include "atomic_file.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

namespace tarnwick {

namespace {

constexpr std::string_view temporaryPrefix = ".tarnwick-";
constexpr std::string_view temporarySuffix = ".tmp";
constexpr std::time_t leftoverAgeSeconds = 60;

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

// Makes an empty file of the leftover sweep's name in `folder`, locked by a second descriptor
// so that the sweep passes it over while it is written. Answers the errno of a failure.
int makeTemporary(int folder, QByteArray& name, int& fd, int& lock) {
    // A short name of its own, whatever the target's length: every name the system takes for
    // the target works.
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const quint64 bits = (quint64(seed()) << 32) | seed();
        name = QByteArray(temporaryPrefix.data(), qsizetype(temporaryPrefix.size())) +
               QByteArray::number(bits, 36) +
               QByteArray(temporarySuffix.data(), qsizetype(temporarySuffix.size()));
        fd = ::openat(folder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            break;
        }
        if (errno != EEXIST) {
            const int error = errno;
            name.clear();
            return error;
        }
    }
    if (fd < 0) {
        name.clear();
        return EEXIST;
    }
    // Where the file system has no locks the file is still written; a leftover there is
    // never taken for one, as its lock cannot be had either.
    lock = ::dup(fd);
    if (lock >= 0) {
        ::flock(lock, LOCK_EX | LOCK_NB);
    }
    return 0;
}

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
public:
    ~TemporaryFile() {
        if (fd >= 0) {
            ::close(fd);
        }
        if (!name.isEmpty()) {
            ::unlinkat(folder, name.constData(), 0);
        }
        if (lock >= 0) {
            ::close(lock);
        }
        if (folder >= 0) {
            ::close(folder);
        }
    }
    int folder = -1;
    int fd = -1;
    // A second descriptor of the same open file: its lock lasts until the file is in place,
    // after `fd` is closed to learn the close's error.
    int lock = -1;
    QByteArray name;
};

bool isTemporaryName(std::string_view name) {
    if (!name.starts_with(temporaryPrefix) || !name.ends_with(temporarySuffix)) {
        return false;
    }
    const std::string_view middle = name.substr(
        temporaryPrefix.size(), name.size() - temporaryPrefix.size() - temporarySuffix.size());
    return !middle.empty() && middle.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz") ==
                                  std::string_view::npos;
}

// Temporary files of writes that were killed: this program's name pattern, a regular file of
// this account, untouched for a minute and not locked by a writer that is still at work.
void removeLeftovers(int folder) {
    const int listed = ::dup(folder);
    if (listed < 0) {
        return;
    }
    DIR* dir = ::fdopendir(listed);
    if (dir == nullptr) {
        ::close(listed);
        return;
    }
    ::rewinddir(dir);
    const std::time_t cutoff = std::time(nullptr) - leftoverAgeSeconds;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name)) {
            continue;
        }
        const int fd =
            ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat st {};
        struct stat named {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            st.st_mtime < cutoff && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == st.st_ino && named.st_dev == st.st_dev) {
            ::unlinkat(folder, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

std::optional<QString> fileTargetProblem(const QString& path) {
    return problemWith(resolvedTarget(path));
}

QString fileTargetFolder(const QString& path) {
    return QFileInfo(QFile::decodeName(resolvedTarget(path))).absolutePath();
}

ScratchFile::~ScratchFile() {
    if (_fd >= 0) {
        ::close(_fd);
    }
    if (!_name.isEmpty()) {
        ::unlinkat(_folder, _name.constData(), 0);
    }
    if (_lock >= 0) {
        ::close(_lock);
    }
    if (_folder >= 0) {
        ::close(_folder);
    }
}

std::optional<QString> ScratchFile::create(const QString& folder) {
    const QByteArray encoded = QFile::encodeName(folder);
    _folder = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (_folder < 0) {
        return systemReason(errno);
    }
    if (const int error = makeTemporary(_folder, _name, _fd, _lock)) {
        return systemReason(error);
    }
    _path = encoded + '/' + _name;
    return std::nullopt;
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
    temporary.folder = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (temporary.folder < 0) {
        return systemReason(errno);
    }
    removeLeftovers(temporary.folder);
    if (const int error =
            makeTemporary(temporary.folder, temporary.name, temporary.fd, temporary.lock)) {
        return systemReason(error);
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
    const QByteArray targetName = QFile::encodeName(targetInfo.fileName());
    if (::renameat(temporary.folder, temporary.name.constData(), temporary.folder,
                   targetName.constData()) != 0) {
        return systemReason(errno);
    }
    temporary.name.clear();
    // The rename itself reaches the disk with the folder.
    ::fsync(temporary.folder);
    return std::nullopt;
}

}  // namespace tarnwick
