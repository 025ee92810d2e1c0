#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>

namespace tarnwick {

// Why a file cannot be written at this path, as far as can be told beforehand, or none: the
// folder must exist and be writable, and an existing target must be a regular file (a device,
// pipe, socket or folder is never replaced). A symbolic link to a regular file is followed.
std::optional<QString> fileTargetProblem(const QString& path);

// Writes a file in one piece: `produce` passes the bytes on through the writer it is given, in
// as many pieces as it likes; they go to a temporary file beside the target, are flushed to the
// disk and only then renamed over the target, and the folder is flushed after the rename. A
// crash, a full disk or a failed write leaves the old file or the new one, never a part. An
// existing file keeps its permissions. On a failure the answer is the system's reason; none
// means the file is written. An exception from `produce` leaves the target alone and reaches
// the caller.
//
// The temporary file is ".tarnwick-<random>.tmp", whatever the target's name, so that every
// name the system accepts can be written, and it is locked while it is written. A write that is
// killed leaves it behind: the next write into that folder removes such files of this account
// that have not changed for a minute and that no writer holds locked.
using ByteWriter = std::function<void(std::string_view)>;
std::optional<QString> writeFileAtomically(const QString& path,
                                           const std::function<void(const ByteWriter&)>& produce);

// The folder that writeFileAtomically writes the file at this path in: the path's own, or that
// of the file its symbolic link leads to.
QString fileTargetFolder(const QString& path);

// A file for a writer that must name its output (a library that opens its file by path): made
// in a folder under the temporary files' name and lock above, so that a write that is killed
// leaves it to the same sweep, and removed with this object.
class ScratchFile {
public:
    ScratchFile() = default;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile();

    // None when the file is made, else the system's reason.
    std::optional<QString> create(const QString& folder);
    const QByteArray& path() const { return _path; }
    // Open for reading and writing, at its start.
    int descriptor() const { return _fd; }

private:
    int _folder = -1;
    int _fd = -1;
    int _lock = -1;
    QByteArray _name;
    QByteArray _path;
};

}  // namespace tarnwick
