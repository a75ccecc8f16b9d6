/*
 * Checks that benchmark command-line options parse into the right values and that bad ones are
 * refused. Every check goes through Parse, where an empty returned string means success and other
 * text is the error.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bench/common/BenchOptions.h"

namespace orx::bench {
namespace {

std::string Parse(std::vector<const char*> args, BenchOptions& options) {
  // Fills the argv[0] slot, so {"--dir"} reaches the parser as two entries. No null pointer
  // follows the last one; the count alone bounds the array.
  args.insert(args.begin(), "bench");
  return ParseBenchOptions(static_cast<int>(args.size()), args.data(), options);
}

TEST(BenchOptions, DefaultsFollowTheMode) {
  BenchOptions throughput;
  ASSERT_EQ(Parse({"--dir", "/tmp/x", "--threads", "4"}, throughput), "");
  EXPECT_EQ(throughput.messages, 1'000'000u);
  EXPECT_EQ(throughput.threads, 4u);
  BenchOptions latency;
  // Neither call passes --messages, so the differing counts come from the mode alone.
  ASSERT_EQ(
      Parse({"--mode", "latency", "--threads", "4", "--dir", "d", "--logger", "glog"}, latency),
      "");
  EXPECT_EQ(latency.messages, 100'000u);
  EXPECT_EQ(latency.threads, 4u);  // every thread sends paced bursts, each call timed
  EXPECT_EQ(latency.logger, "glog");
  EXPECT_EQ(latency.burst, 100u);
  EXPECT_EQ(latency.pauseMicroseconds, 1000u);
}

TEST(BenchOptions, RejectsBadArguments) {
  const std::vector<std::vector<const char*>> cases = {
      {},                                   // no directory
      {"--dir"},                            // value missing
      {"--dir", "d", "--threads", "0"},     // below range
      {"--dir", "d", "--threads", "65"},    // above range
      {"--dir", "d", "--messages", "12x"},  // not a number
      {"--dir", "d", "--messages", "-1"},   // negative
      {"--dir", "d", "--mode", "fast"},     // unknown mode
      {"--dir", "d", "--colour", "red"},    // unknown option
  };
  for (const auto& args : cases) {
    // Fresh options keep one case's values out of the next.
    BenchOptions options;
    EXPECT_NE(Parse(args, options), "") << (args.empty() ? "(none)" : args.back());
  }
}

}  // namespace
}  // namespace orx::bench
