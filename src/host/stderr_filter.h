#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick {

// Removes the toolkit's own log lines from standard error in command-line mode. The host gives
// every toolkit log line the prefix `dropped` (see host_log.h); the filter sits on a pipe in
// front of the real standard error and drops whole lines that begin with it.
namespace StderrFilter {

// Bracketed so that no line of the program's own ever begins with it: messages begin with
// "tarnwick: ", progress lines with a handle or a count, and handles cannot hold "[". Read by a
// person when the filter could not be installed, it still says where the line came from.
inline constexpr std::string_view dropped = "[tarnwick:toolkit] ";
static_assert(dropped.size() == 19);

// Byte logic of the reader, kept apart from the descriptors so that it can be tested on any
// byte stream. Lines that begin with the prefix vanish with their line feed; every other byte
// passes unchanged and in order, however the stream is cut into chunks.
class LineDropper {
public:
    explicit LineDropper(std::string_view prefix = dropped) : _prefix(prefix) {}

    // The bytes to pass on for this chunk; a possible prefix at a line start is held back.
    std::string feed(const char* data, std::size_t size);
    std::string feed(std::string_view chunk) { return feed(chunk.data(), chunk.size()); }
    // At the end of input: what is still held back (never part of a dropped line).
    std::string finish();

private:
    std::string _prefix;
    bool _atLineStart = true;
    bool _dropping = false;
    std::string _pending;
};

// Puts the filter in front of descriptor 2: a pipe, a detached reader thread that writes to a
// saved copy of the original standard error, and an exit handler. When the pipe or the copy
// cannot be made, nothing changes. Call at most once, before any other thread exists.
void install();
// Restores standard error and waits at most 2 s for the reader to pass on what is left. Runs
// at process exit; a second call does nothing.
void finish();
// Whether install() succeeded and finish() has not run yet.
bool active();

}  // namespace StderrFilter

}  // namespace tarnwick
