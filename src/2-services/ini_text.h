#pragma once

#include <QByteArray>
#include <QVariantMap>

#include <optional>

namespace tarnwick {

// The preferences file's text, in the INI dialect of QSettings, turned into its keys and values
// and back. QSettings only reads and writes files, and it keeps what it read per path for the
// life of the process; each call therefore goes through a scratch file of its own in the
// temporary folder, so no answer can come from an earlier read. None when no scratch file can
// be made there.
std::optional<QVariantMap> parseIni(const QByteArray& text);
std::optional<QByteArray> writeIni(const QVariantMap& values);

}  // namespace tarnwick
