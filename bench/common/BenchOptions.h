#pragma once

#include <cstdint>
#include <string>

namespace orx::bench {

enum class BenchMode { Throughput, Latency };

// What one run of a benchmark program measures. Each run is one process, one logger, one mode.
struct BenchOptions {
  std::string logger;  // the logger configuration to run; "" for the program's first one
  BenchMode mode = BenchMode::Throughput;
  std::uint32_t threads = 1;               // producer threads (throughput and latency)
  std::uint32_t messages = 0;              // 0: 1,000,000 for throughput, 100,000 for latency
  std::uint32_t burst = 100;               // latency: messages sent back to back
  std::uint32_t pauseMicroseconds = 1000;  // latency: pause after each burst
  std::string directory;                   // output directory, created when missing
};

// Reads "--name value" pairs: --logger, --mode throughput|latency, --threads, --messages,
// --burst, --pause-us, --dir. Returns "" on success, else a message naming the bad argument.
std::string ParseBenchOptions(int argc, const char* const* argv, BenchOptions& options);

// The usage text printed with a parse error.
std::string BenchUsage(const std::string& program);

}  // namespace orx::bench
