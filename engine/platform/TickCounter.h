#pragma once

#include <cstdint>

namespace orx::platform {

// A millisecond counter from the monotonic clock, truncated to 32 bits: it wraps about every
// 49.7 days and never jumps with changes of the wall clock. Thread-safe.
std::uint32_t TickCount32();

}  // namespace orx::platform
