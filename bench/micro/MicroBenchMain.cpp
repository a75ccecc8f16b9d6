// Google Benchmark of the engine's hot paths, with the engine set up once for the whole program.
#include <benchmark/benchmark.h>

#include <iostream>

#include "bench/micro/EngineBenchSetup.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  orx::bench::EngineBenchSetup setup;
  if (!setup.Ok()) {
    std::cerr << "cannot set up the engine: " << setup.Error() << "\n";
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
