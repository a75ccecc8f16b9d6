/*
 * Turns the command line into a BenchOptions. ParseBenchOptions walks the arguments in pairs, and
 * ApplyOption stores one pair, using ParseCount for the numbers. An error travels back as text,
 * with an empty string for success, and the first one ends the walk; options set before it stay
 * changed.
 */
#include "bench/common/BenchOptions.h"

#include <charconv>
#include <string_view>

namespace orx::bench {
namespace {

constexpr std::uint32_t kMaxThreads = 64;
// Also the limit for a burst: the driver adds the burst to an id in 32 bits, and the sum stays at
// or below 200,000,000.
constexpr std::uint32_t kMaxMessages = 100'000'000;

bool ParseCount(std::string_view text, std::uint32_t low, std::uint32_t high,
                std::uint32_t& value) {
  std::uint32_t parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // Parsing must use up the whole text, so "12x", "-1" and an empty value fail, as does a number
  // beyond 32 bits. The output value changes only on success.
  if (error != std::errc{} || end != text.data() + text.size()) return false;
  if (parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

std::string ApplyOption(std::string_view name, std::string_view value, BenchOptions& options) {
  const std::string bad = "bad value '" + std::string(value) + "' for " + std::string(name);
  if (name == "--logger") {
    options.logger = value;
  } else if (name == "--dir") {
    options.directory = value;
  } else if (name == "--mode") {
    if (value == "throughput") {
      options.mode = BenchMode::Throughput;
    } else if (value == "latency") {
      options.mode = BenchMode::Latency;
    } else {
      return bad;
    }
  } else if (name == "--threads") {
    if (!ParseCount(value, 1, kMaxThreads, options.threads)) return bad;
  } else if (name == "--messages") {
    if (!ParseCount(value, 1, kMaxMessages, options.messages)) return bad;
  } else if (name == "--burst") {
    if (!ParseCount(value, 1, kMaxMessages, options.burst)) return bad;
  } else if (name == "--pause-us") {
    if (!ParseCount(value, 0, 1'000'000, options.pauseMicroseconds)) return bad;
  } else {
    return "unknown option " + std::string(name);
  }
  return {};
}

}  // namespace

std::string ParseBenchOptions(int argc, const char* const* argv, BenchOptions& options) {
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return "missing value for " + std::string(argv[i]);
    std::string error = ApplyOption(argv[i], argv[i + 1], options);
    if (!error.empty()) return error;
  }
  if (options.directory.empty()) return "missing --dir";
  // Chosen after the loop so that --mode counts wherever it stands. ParseCount refuses 0 for
  // --messages, so 0 here means the option was not given.
  if (options.messages == 0) {
    options.messages = options.mode == BenchMode::Throughput ? 1'000'000 : 100'000;
  }
  return {};
}

std::string BenchUsage(const std::string& program) {
  return "usage: " + program +
         " --dir DIR [--logger NAME] [--mode throughput|latency] [--threads N]"
         " [--messages N] [--burst N] [--pause-us N]\n";
}

}  // namespace orx::bench
