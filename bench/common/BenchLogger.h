#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orx::bench {

// One logger under comparison, set up to write the workload (Workload.h) into files below one
// directory. The driver calls Open once, Log from one or several producer threads at once, and
// Close once after every producer has finished.
class BenchLogger {
 public:
  virtual ~BenchLogger() = default;

  // Creates the logger and its output below `directory` (which exists and is empty). Not timed.
  // False with `error` set when the logger cannot be set up.
  virtual bool Open(const std::string& directory, std::string& error) = 0;
  // Logs the workload message carrying `id`, as an application would: one call site, one record.
  // Called concurrently from every producer thread.
  virtual void Log(std::uint32_t id) = 0;
  // Flushes and closes the logger: when it returns every message logged is in the output files
  // and the files are closed. Timed as part of the throughput run.
  virtual void Close() = 0;
};

// A logger configuration offered by a benchmark program, under the name the report shows.
struct BenchLoggerEntry {
  std::string name;
  std::function<std::unique_ptr<BenchLogger>()> create;
};

}  // namespace orx::bench
