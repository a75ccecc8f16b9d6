/*
 * Reduces the costs of single calls to percentiles, and applies the same reduction to empty clock
 * intervals to find the timer's own cost.
 */
#include "bench/common/LatencyStats.h"

#include <algorithm>
#include <chrono>

namespace orx::bench {
namespace {

// Per mille, so that 99.9 stays an integer.
std::uint64_t NearestRank(const std::vector<std::uint64_t>& sorted, std::uint64_t perMille) {
  // Adding 999 rounds the division up. For 250 samples and 999 per mille, (249750 + 999) / 1000 is
  // 250, so the element at index 249 is taken.
  const std::uint64_t rank = (perMille * sorted.size() + 999) / 1000;
  return sorted[std::max<std::uint64_t>(rank, 1) - 1];
}

}  // namespace

LatencySummary SummariseLatencies(std::vector<std::uint64_t> samples) {
  if (samples.empty()) return {};
  std::sort(samples.begin(), samples.end());
  return {NearestRank(samples, 500), NearestRank(samples, 900), NearestRank(samples, 990),
          NearestRank(samples, 999), samples.back()};
}

std::uint64_t MeasureTimerFloorNs() {
  using Clock = std::chrono::steady_clock;
  // An odd count has one exact middle: the median is rank 5001 of 10001.
  constexpr int kSamples = 10001;
  std::vector<std::uint64_t> costs(kSamples);
  for (auto& cost : costs) {
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = Clock::now();
    cost = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
  }
  return SummariseLatencies(std::move(costs)).p50;
}

}  // namespace orx::bench
