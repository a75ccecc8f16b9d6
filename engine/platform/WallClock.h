#pragma once

#include <cstdint>

namespace orx::platform {

// The system's real-time clock in whole seconds since 1970-01-01 00:00:00 UTC. Thread-safe.
std::int64_t CurrentTimeSeconds();

}  // namespace orx::platform
