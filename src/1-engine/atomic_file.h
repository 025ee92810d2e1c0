#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string_view>

namespace tarnwick {

// Writes a file in one piece: `produce` passes the bytes on through the writer it is given, in
// as many pieces as it likes; they go to a temporary file beside the target, which replaces the
// target only once everything was written. On a failure the target stays as it was and the
// answer is the error text; none means the file is written. An exception from `produce` leaves
// the target alone too and reaches the caller.
using ByteWriter = std::function<void(std::string_view)>;
std::optional<QString> writeFileAtomically(const QString& path,
                                           const std::function<void(const ByteWriter&)>& produce);

}  // namespace tarnwick
