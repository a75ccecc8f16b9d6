#pragma once

#include <cstdint>
#include <vector>

namespace orx::bench {

// Percentiles of per-call costs in nanoseconds, by the nearest-rank method: the p-th percentile
// of n samples is the ceil(p/100 * n)-th smallest.
struct LatencySummary {
  std::uint64_t p50 = 0;
  std::uint64_t p90 = 0;
  std::uint64_t p99 = 0;
  std::uint64_t p999 = 0;
  std::uint64_t max = 0;
};

// All zero for no samples.
LatencySummary SummariseLatencies(std::vector<std::uint64_t> samples);

// The median cost of reading the clock that times each call (two back-to-back readings): the
// floor below which no per-call figure means anything.
std::uint64_t MeasureTimerFloorNs();

}  // namespace orx::bench
