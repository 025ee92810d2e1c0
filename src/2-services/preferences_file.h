#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace tarnwick {

// Why the program's own files could not be used: the place (empty when the account has no
// place for them at all) and the system's reason.
struct StoreProblem {
    QString path;
    QString reason;

    bool operator==(const StoreProblem&) const = default;
};

// One version of a file on disk. Every write replaces the file, so a new inode tells a change
// that the size and the time alone could miss.
struct FileStamp {
    bool exists = false;
    long long device = 0;
    long long inode = 0;
    long long size = 0;
    long long modifiedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

// The preferences file that every process of the account shares (the window, a second window,
// the host). A change is applied to the values read from the disk under the file's lock and
// written back whole, so processes that change different keys keep each other's changes, and
// nothing is written from a copy that may be old. Only a regular file, or a link to one, is
// ever written; anything else in its place is left alone.
class PreferencesFile {
public:
    struct Read {
        QVariantMap values;
        FileStamp stamp;
        std::optional<StoreProblem> problem;
    };
    using Change = std::function<void(QVariantMap&)>;

    // How long a change waits for a lock that a live process holds.
    static constexpr int lockWaitMs = 5000;

    explicit PreferencesFile(QString path) : _path(std::move(path)) {}

    const QString& path() const { return _path; }
    QString lockPath() const { return _path + QStringLiteral(".lock"); }

    // The values stored now; a missing file holds none.
    Read read() const;
    // Applies the change to the values stored now and writes them back; answers the values as
    // written, or the problem and the values as read.
    Read update(const Change& change) const;
    FileStamp stamp() const;

private:
    QString _path;
};

}  // namespace tarnwick
