#pragma once

namespace tarnwick::CliMode {

// Keeps the process arguments for isActive(); call first thing in main.
void recordArguments(int argc, const char* const* argv);
// Whether the process runs in command-line mode: the first argument after the program path is
// exactly "--cli". Decided once, on first use, and kept.
bool isActive();
// The rule itself, for any argument vector.
bool decide(int argc, const char* const* argv);

}  // namespace tarnwick::CliMode
