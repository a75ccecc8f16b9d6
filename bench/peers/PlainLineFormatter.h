#pragma once

#include <cstddef>
#include <cstdint>

namespace orx::bench {

// Formats the workload record as one text line, the way a small hand-written logger would:
// "2026-12-14 13:16:23.123456 INFO Net Recv <text> msgid=<id>\n" in local time. The date and
// time of the current second are formatted once per second and thread, the rest per call.
// Returns the line's length (without a NUL); the line is cut to fit `capacity` bytes.
std::size_t FormatPlainLine(char* buffer, std::size_t capacity, std::uint32_t id);

}  // namespace orx::bench
