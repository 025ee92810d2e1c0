#pragma once

#include "cli_support.h"

namespace tarnwick {

// The valid handles of the --input file ("-" is standard input); skipped entries are named
// on standard error (and as a warning record in JSON mode). Throws a usage CliError for a
// file that cannot be read, is not text, is too large or holds no valid handle.
QStringList readHandleInput(const QString& path, const Reporter& reporter);

}  // namespace tarnwick
