/*
 * Builds a line from the current time and the workload's constants, redoing the costly local time
 * conversion only when the second changes. Each thread has its own cache, so no lock is needed.
 */
#include "bench/peers/PlainLineFormatter.h"

#include <cstdio>
#include <ctime>

#include "bench/common/Workload.h"

namespace orx::bench {
namespace {

struct SecondText {
  std::time_t second = -1;
  char text[32] = {};
};

const char* DateTimeOf(std::time_t second) {
  thread_local SecondText cache;
  if (cache.second != second) {
    std::tm local{};
    localtime_r(&second, &local);
    std::strftime(cache.text, sizeof cache.text, "%Y-%m-%d %H:%M:%S", &local);
    cache.second = second;
  }
  // The pointer stays valid for the thread's lifetime, but its text changes when the thread asks
  // for another second.
  return cache.text;
}

}  // namespace

std::size_t FormatPlainLine(char* buffer, std::size_t capacity, std::uint32_t id) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Nanoseconds become six padded digits: 4567000 gives "004567".
  const int length =
      std::snprintf(buffer, capacity, "%s.%06ld INFO %s %s %s%s%u\n", DateTimeOf(now.tv_sec),
                    now.tv_nsec / 1000, kModule, kCase, kText, kIdMarker, id);
  if (length < 0) return 0;
  // snprintf returns the untruncated length, so 600 with a capacity of 512 yields 511, the
  // characters actually stored before the NUL.
  return static_cast<std::size_t>(length) < capacity ? static_cast<std::size_t>(length)
                                                     : capacity - 1;
}

}  // namespace orx::bench
