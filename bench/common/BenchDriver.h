#pragma once

#include <vector>

#include "bench/common/BenchLogger.h"

namespace orx::bench {

// The main function of every benchmark program: parses the options (BenchOptions.h), picks the
// logger named by --logger from `loggers` (the first when none is named), runs the throughput or
// the latency measurement, counts what reached the output files, and prints one result line
// (ResultLine.h) on standard output. Returns the process exit code: 0 after a measurement, 2 for
// bad arguments, 1 when the logger or its output failed.
int RunBenchMain(int argc, const char* const* argv, const std::vector<BenchLoggerEntry>& loggers);

}  // namespace orx::bench
