#pragma once

#include "scan_lines.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarnwick {

// The inputs of `report`: files of JSON lines or "-" for standard input.

// The input among `paths` that `target` is, through any link, when it exists.
std::optional<QString> inputAt(const QStringList& paths, const QString& target);

// Reads one input to its end into `lines`. Only a regular file or a pipe is read: a device or
// a folder never ends or never holds lines. Throws a usage CliError for one that is neither,
// cannot be read, is a closed standard input, or holds UTF-16 text.
void readShard(const QString& path, ScanLines& lines);

}  // namespace tarnwick
