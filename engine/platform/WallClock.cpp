#include "engine/platform/WallClock.h"

#include <time.h>

#include "engine/base/HotPath.h"

namespace orx::platform {

ORX_HOT_PATH std::int64_t CurrentTimeSeconds() {
  // The coarse clock is the one time(2) reads: the time of the last clock tick, read from memory
  // without touching the hardware counter. At a resolution of seconds it differs from the
  // precise clock only in the tick after each second begins, and every message reads the clock.
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec);
}

}  // namespace orx::platform
