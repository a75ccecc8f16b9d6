/*
 * Pins the nearest-rank rule for latency percentiles: the result is a sample that occurred, with
 * no interpolation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "bench/common/LatencyStats.h"

namespace orx::bench {
namespace {

TEST(LatencyStats, NearestRankPercentilesOfShuffledSamples) {
  std::vector<std::uint64_t> samples(1000);
  // Values 1 to 1000 equal their rank once sorted, so p99.9 is rank 999 and value 999. The shuffle
  // shows that input order does not matter.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = i + 1;
  std::shuffle(samples.begin(), samples.end(), std::mt19937(7));
  const LatencySummary summary = SummariseLatencies(samples);
  EXPECT_EQ(summary.p50, 500u);
  EXPECT_EQ(summary.p90, 900u);
  EXPECT_EQ(summary.p99, 990u);
  EXPECT_EQ(summary.p999, 999u);
  EXPECT_EQ(summary.max, 1000u);
}

// One slow call in each burst of 100 is exactly the top percent: p99 is still a fast call.
TEST(LatencyStats, OneSlowCallPerHundredStaysAboveThe99thPercentile) {
  std::vector<std::uint64_t> samples;
  for (int burst = 0; burst < 1000; ++burst) {
    samples.push_back(50'000);
    for (int i = 1; i < 100; ++i) samples.push_back(100 + i);
  }
  const LatencySummary summary = SummariseLatencies(samples);
  // Of 100,000 samples 1,000 are slow. Rank 99,000 is the last fast one, 199; rank 99,900 is
  // already slow.
  EXPECT_EQ(summary.p99, 199u);
  EXPECT_EQ(summary.p999, 50'000u);
}

TEST(LatencyStats, EdgeCounts) {
  EXPECT_EQ(SummariseLatencies({}).max, 0u);
  const LatencySummary one = SummariseLatencies({42});
  EXPECT_EQ(one.p50, 42u);
  EXPECT_EQ(one.p999, 42u);
}

}  // namespace
}  // namespace orx::bench
