#pragma once

#include <cstddef>
#include <cstdint>

namespace orx::bench {

// The one workload every logger under comparison writes: a record of about 130 bytes made of a
// level (info), a module, a case, a fixed text and one integer, the message id. The id follows
// kIdMarker in every written record; the output counter finds the ids again to prove that every
// message reached the file exactly once.
inline constexpr const char* kModule = "Net";
inline constexpr const char* kCase = "Recv";
inline constexpr const char* kText =
    "Accepted frame from peer 10.20.30.40:5044, checksum verified, queued for dispatch";
inline constexpr const char* kIdMarker = " msgid=";

// The ids a producer thread logs when `messageCount` ids are shared by `threadCount` threads:
// consecutive ranges, the remainder spread over the first threads.
struct IdRange {
  std::uint32_t first = 0;
  std::uint32_t end = 0;  // one past the last id
};

constexpr IdRange IdsOfThread(std::uint32_t messageCount, std::uint32_t threadCount,
                              std::uint32_t threadIndex) {
  const std::uint64_t begin = std::uint64_t{messageCount} * threadIndex / threadCount;
  const std::uint64_t end = std::uint64_t{messageCount} * (threadIndex + 1) / threadCount;
  return {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)};
}

}  // namespace orx::bench
