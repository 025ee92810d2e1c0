#pragma once

#include "cli_support.h"

namespace tarnwick {

// The valid handles of the --input files in the order given ("-" is standard input); skipped
// entries are named on standard error (and as a warning record in JSON mode), with the file's
// name when there are several. Throws a usage CliError for a file that cannot be read, is not
// text, is too large or holds no valid handle.
QStringList readHandleInputs(const QStringList& paths, const Reporter& reporter);

// Call first thing in main. When the process starts with its standard input closed, the next
// file it opens would take that descriptor and be read as the input: it is taken by /dev/null
// instead, and --input - says that the input is closed.
void holdClosedStandardInput();
// Whether holdClosedStandardInput found standard input closed.
bool standardInputWasClosed();

}  // namespace tarnwick
