#pragma once

#include <string_view>

namespace orx::platform {

// The two standard streams a console output writes to.
enum class ConsoleStream { StandardOutput, StandardError };

// True when the stream is a terminal. Thread-safe.
bool IsTerminal(ConsoleStream stream);

// Writes all of text to the stream, continuing after interruptions and short writes; false when
// the stream refused it (closed, a broken pipe). Never raises SIGPIPE when the process ignores it
// or not: a reader that went away is a failed write, not the end of the process. Thread-safe
// (concurrent writers may interleave their texts).
bool WriteToConsole(ConsoleStream stream, std::string_view text);

}  // namespace orx::platform
