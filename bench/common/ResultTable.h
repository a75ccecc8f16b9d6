#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/common/ResultLine.h"

namespace orx::bench {

// Median, smallest and largest of one figure over the rounds of a comparison.
struct Spread {
  double median = 0;
  double min = 0;
  double max = 0;
};

// Spread of the values; all zero for none. The median of an even count is the mean of the two
// middle values.
Spread SpreadOf(std::vector<double> values);

// Collects the result lines of a comparison (several loggers, scenarios and rounds) and renders
// them as Markdown tables: per scenario one row per logger with the median, the min–max range,
// the ratio to the reference logger measured in the same run, peak memory and the count of
// messages written and lost; then how each logger scales with threads, and where the goals stand.
class ResultTable {
 public:
  explicit ResultTable(std::string reference = "orxlog-klf");

  // Takes a result line of a benchmark program; false (and nothing kept) when it lacks the
  // logger, the mode or the thread count.
  bool Add(const ResultLine& line);
  std::string Render() const;

 private:
  struct Scenario {
    std::string mode;
    std::uint64_t threads = 0;
    auto operator<=>(const Scenario&) const = default;
  };
  using Runs = std::vector<ResultLine>;
  struct ScenarioRuns {
    std::vector<std::string> loggers;  // in order of first appearance
    std::map<std::string, Runs> runs;
  };

  std::string RenderThroughput(std::uint64_t threads, const ScenarioRuns& scenario) const;
  std::string RenderLatency(std::uint64_t threads, const ScenarioRuns& scenario) const;
  // Per logger its median rate at every thread count, and the ratio to its rate at the fewest.
  std::string RenderScaling() const;
  std::string RenderGoals() const;
  std::vector<std::uint64_t> ThreadCounts() const;  // of the throughput scenarios, ascending
  std::optional<double> MedianRate(std::uint64_t threads, const std::string& logger) const;
  std::vector<std::string> OrderedLoggers(const ScenarioRuns& scenario) const;
  const Runs* FindRuns(const std::string& mode, std::uint64_t threads,
                       const std::string& logger) const;

  std::string m_reference;
  std::map<Scenario, ScenarioRuns> m_scenarios;
};

}  // namespace orx::bench
