/*
 * Reads the monotonic clock in milliseconds; unsigned 32-bit subtraction of two counts gives the
 * elapsed time even across one wrap.
 */
#include "engine/platform/TickCounter.h"

#include <time.h>

namespace orx::platform {

std::uint32_t TickCount32() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                            static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(milliseconds);
}

}  // namespace orx::platform
