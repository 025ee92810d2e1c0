/*
 * Keeps the process arguments and decides from them whether the process runs as a command line.
 */
#include "cli_mode.h"

#include <cstring>

namespace tarnwick::CliMode {

namespace {
int recordedArgc = 0;
const char* const* recordedArgv = nullptr;
}  // namespace

void recordArguments(int argc, const char* const* argv) {
    recordedArgc = argc;
    recordedArgv = argv;
}

bool decide(int argc, const char* const* argv) {
    return argc >= 2 && argv != nullptr && argv[1] != nullptr && std::strcmp(argv[1], "--cli") == 0;
}

bool isActive() {
    // A call before recordArguments would see 0 and null and fix the answer at false.
    static const bool active = decide(recordedArgc, recordedArgv);
    return active;
}

}  // namespace tarnwick::CliMode
