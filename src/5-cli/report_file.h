#pragma once

// Where `--out` writes: checked before the scan, written whole or not at all.

#include <QByteArray>
#include <QString>

namespace tarnwick {

// The reason a report cannot be written at the absolute path, or empty when it can as far as
// can be told beforehand: the folder exists and is a folder, and the target is absent or a
// regular file (a device, pipe, socket or folder is never replaced).
QString reportTargetProblem(const QString& absolute);

// Writes the bytes beside the target, flushes them to the disk, renames them over the target
// and flushes the folder, so that a crash or a full disk leaves the old file or the new one,
// never a part. A symbolic link to a regular file is followed. Returns the reason on failure
// (the system's own words), empty on success.
QString writeReportFile(const QString& absolute, const QByteArray& bytes);

}  // namespace tarnwick
