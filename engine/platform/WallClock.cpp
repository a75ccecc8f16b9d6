#include "engine/platform/WallClock.h"

#include <time.h>

namespace orx::platform {

std::int64_t CurrentTimeSeconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec);
}

}  // namespace orx::platform
