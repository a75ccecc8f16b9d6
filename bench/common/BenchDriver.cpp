/*
 * Runs one benchmark from the command line to the printed result. RunBenchMain checks the
 * arguments, opens the chosen logger, lets producer threads push numbered messages through it, and
 * then reads the output files back to see which ids arrived. The producers share one logger and
 * divide the ids into separate ranges. Order matters: all producers finish before Close, and the
 * logger is destroyed before its files are counted. The figures gather in one ResultLine, which is
 * printed only if the counting succeeds.
 */
#include "bench/common/BenchDriver.h"

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <latch>
#include <thread>

#include "bench/common/BenchOptions.h"
#include "bench/common/LatencyStats.h"
#include "bench/common/OutputCounter.h"
#include "bench/common/ResultLine.h"
#include "bench/common/Workload.h"

namespace orx::bench {
namespace {

using Clock = std::chrono::steady_clock;

std::uint64_t Nanoseconds(Clock::duration duration) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
}

// The peak covers the whole process up to this call, the driver's own buffers included, and does
// not fall again when memory is freed. On Linux ru_maxrss is already in kilobytes.
std::uint64_t PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::uint64_t>(usage.ru_maxrss);
}

// Every producer waits at the start line, so the clock starts when all of them can run; it stops
// when the logger has flushed and closed its files.
void MeasureThroughput(BenchLogger& logger, const BenchOptions& options, ResultLine& result) {
  std::latch start(1);
  std::vector<std::jthread> producers;
  for (std::uint32_t t = 0; t < options.threads; ++t) {
    producers.emplace_back([&logger, &start, &options, t] {
      const IdRange ids = IdsOfThread(options.messages, options.threads, t);
      start.wait();
      for (std::uint32_t id = ids.first; id < ids.end; ++id) logger.Log(id);
    });
  }
  // The clock is read before the latch opens, so no Log call can run ahead of it.
  const Clock::time_point begin = Clock::now();
  start.count_down();
  for (auto& producer : producers) producer.join();
  logger.Close();
  const double seconds = static_cast<double>(Nanoseconds(Clock::now() - begin)) / 1e9;
  result.Add("seconds", seconds);
  result.Add("rate", static_cast<double>(options.messages) / seconds);
}

// Each producer thread sends bursts of its share of the ids, pausing after each; every call is
// timed on its own. Closing is not part of the figures.
void MeasureLatency(BenchLogger& logger, const BenchOptions& options, ResultLine& result) {
  // Sized up front so that no thread makes it grow, and the id ranges do not overlap, so the
  // threads can fill it without a lock. It takes 8 bytes per message, which also count in rss_kb.
  std::vector<std::uint64_t> costs(options.messages);
  {
    // The jthread destructors at the end of this block join the producers, so Close and the
    // summary run after the last Log call.
    std::vector<std::jthread> producers;
    for (std::uint32_t t = 0; t < options.threads; ++t) {
      producers.emplace_back([&logger, &costs, &options, t] {
        const IdRange ids = IdsOfThread(options.messages, options.threads, t);
        for (std::uint32_t id = ids.first; id < ids.end;) {
          // With ids 0 to 249 and a burst of 100, the bursts end at 100, 200 and 250.
          const std::uint32_t burstEnd = std::min(ids.end, id + options.burst);
          for (; id < burstEnd; ++id) {
            const Clock::time_point before = Clock::now();
            logger.Log(id);
            costs[id] = Nanoseconds(Clock::now() - before);
          }
          std::this_thread::sleep_for(std::chrono::microseconds(options.pauseMicroseconds));
        }
      });
    }
  }
  logger.Close();
  const LatencySummary summary = SummariseLatencies(std::move(costs));
  result.Add("p50_ns", summary.p50);
  result.Add("p90_ns", summary.p90);
  result.Add("p99_ns", summary.p99);
  result.Add("p999_ns", summary.p999);
  result.Add("max_ns", summary.max);
  result.Add("floor_ns", MeasureTimerFloorNs());
}

// The name must match exactly, case included. The result points into loggers, so it lasts as long
// as that vector; null means no match or an empty list.
const BenchLoggerEntry* FindLogger(const std::vector<BenchLoggerEntry>& loggers,
                                   const std::string& name) {
  if (name.empty()) return loggers.empty() ? nullptr : &loggers.front();
  for (const auto& entry : loggers) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

bool CountOutput(const BenchOptions& options, ResultLine& result) {
  OutputCounter counter(options.messages);
  std::string error;
  if (!counter.CountDirectory(options.directory, error)) {
    std::cerr << error << "\n";
    return false;
  }
  const OutputCount count = counter.Result();
  result.Add("written", count.distinct);
  // The distinct count covers only ids below options.messages, so the subtraction cannot wrap:
  // 1000 sent and 998 found give 2 lost.
  result.Add("lost", std::uint64_t{options.messages} - count.distinct);
  result.Add("duplicates", count.duplicates);
  result.Add("foreign", count.foreign);
  return true;
}

}  // namespace

int RunBenchMain(int argc, const char* const* argv, const std::vector<BenchLoggerEntry>& loggers) {
  BenchOptions options;
  const std::string program = argc > 0 ? argv[0] : "bench";
  if (const std::string error = ParseBenchOptions(argc, argv, options); !error.empty()) {
    std::cerr << program << ": " << error << "\n" << BenchUsage(program);
    return 2;
  }
  const BenchLoggerEntry* entry = FindLogger(loggers, options.logger);
  if (entry == nullptr) {
    std::cerr << program << ": no logger named '" << options.logger << "'; offered:";
    for (const auto& offered : loggers) std::cerr << " " << offered.name;
    std::cerr << "\n";
    return 2;
  }
  std::error_code code;
  // An existing directory is no error and keeps its content, so the caller has to pass an empty
  // one: the counter reads the files already there as well.
  std::filesystem::create_directories(options.directory, code);
  std::unique_ptr<BenchLogger> logger = entry->create();
  std::string error;
  if (code || !logger->Open(options.directory, error)) {
    std::cerr << program << ": cannot open " << entry->name << " in " << options.directory << ": "
              << (code ? code.message() : error) << "\n";
    return 1;
  }
  ResultLine result;
  result.Add("logger", entry->name);
  const bool throughput = options.mode == BenchMode::Throughput;
  result.Add("mode", std::string(throughput ? "throughput" : "latency"));
  // Add is overloaded for 64-bit integers and doubles, so a plain 32-bit value would be ambiguous.
  result.Add("threads", std::uint64_t{options.threads});
  result.Add("messages", std::uint64_t{options.messages});
  if (throughput) {
    MeasureThroughput(*logger, options, result);
  } else {
    MeasureLatency(*logger, options, result);
  }
  // Read before the counting, so the counter's buffers stay out of the figure.
  result.Add("rss_kb", PeakResidentKilobytes());
  logger.reset();
  if (!CountOutput(options, result)) return 1;
  std::cout << result.Format() << std::endl;
  return 0;
}

}  // namespace orx::bench
