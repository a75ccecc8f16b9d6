/*
 * Turns the result lines of many runs into Markdown text. Add files a line under its mode and
 * thread count, then under its logger; Render walks that map, writes a table per scenario and ends
 * with the scaling table and the goals. The figures in the tables come from FigureOf, which
 * gathers one key over the runs of a logger and reduces it to median, smallest and largest.
 * Rendering changes nothing, so more lines can be added afterwards and the text rendered again.
 */
#include "bench/common/ResultTable.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace orx::bench {
namespace {

// These names must equal the logger field of the result lines; otherwise the goals that use them
// read "not measured" or are left out.
constexpr const char* kSpdlogSync = "spdlog-sync";
constexpr const char* kOrxTxt = "orxlog-txt";
constexpr const char* kOrxChannels = "orxlog-klf-channels";

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Runs without a numeric value for the key are passed over, so the result can be shorter than the
// list of runs, or empty.
std::vector<double> Values(const std::vector<ResultLine>& runs, const std::string& key) {
  std::vector<double> values;
  for (const auto& run : runs) {
    if (const std::optional<double> value = run.Number(key)) values.push_back(*value);
  }
  return values;
}

// If no run has the key, the spread is all zero. Where that must differ from a measured 0, callers
// test Values first, as MedianRate does.
Spread FigureOf(const std::vector<ResultLine>& runs, const std::string& key) {
  return SpreadOf(Values(runs, key));
}

// What went wrong with the output of the runs: "" when every message was written exactly once.
std::string OutputFaults(const std::vector<ResultLine>& runs) {
  std::string faults;
  const auto note = [&](const char* key, const char* what) {
    // The worst single run counts, not the sum: runs that lost 0, 3 and 5 messages give "5 lost".
    const double worst = FigureOf(runs, key).max;
    if (worst > 0) faults += (faults.empty() ? "" : ", ") + Format("%.0f ", worst) + what;
  };
  note("lost", "lost");
  note("duplicates", "duplicated");
  note("foreign", "garbled");
  return faults;
}

std::string Millions(double rate) {
  return Format("%.2f", rate / 1e6);
}
// A reference of 0 stands for a missing one and gives a dash instead of a division by zero; 3
// million against 2 million gives "1.50x".
std::string Ratio(double value, double reference) {
  return reference > 0 ? Format("%.2fx", value / reference) : "–";
}
std::string Verdict(bool met) {
  return met ? "met" : "NOT met";
}

}  // namespace

Spread SpreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  // For 4, 1, 3, 2 the sorted values are 1, 2, 3, 4 and middle is 2, so the median is (2 + 3) / 2
  // = 2.5. With a single value, median, min and max are equal.
  const std::size_t middle = values.size() / 2;
  const double median =
      values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  return {median, values.front(), values.back()};
}

ResultTable::ResultTable(std::string reference) : m_reference(std::move(reference)) {}

bool ResultTable::Add(const ResultLine& line) {
  const std::optional<std::string> logger = line.Text("logger");
  const std::optional<std::string> mode = line.Text("mode");
  const std::optional<double> threads = line.Number("threads");
  // Checked before m_scenarios is touched, since the lookup below creates the scenario.
  if (!logger || !mode || !threads) return false;
  ScenarioRuns& scenario = m_scenarios[{*mode, static_cast<std::uint64_t>(*threads)}];
  // This test has to come before the next line, which inserts the logger into the runs; a later
  // round of the same logger is then not listed twice.
  if (!scenario.runs.contains(*logger)) scenario.loggers.push_back(*logger);
  scenario.runs[*logger].push_back(line);
  return true;
}

std::string ResultTable::Render() const {
  std::string text;
  for (const auto& [scenario, runs] : m_scenarios) {
    // The map sorts by mode and then by thread count, so "latency" tables come before "throughput"
    // ones. A mode other than "throughput" is rendered as latency.
    text += scenario.mode == "throughput" ? RenderThroughput(scenario.threads, runs)
                                          : RenderLatency(scenario.threads, runs);
  }
  return text + RenderScaling() + RenderGoals();
}

std::vector<std::uint64_t> ResultTable::ThreadCounts() const {
  std::vector<std::uint64_t> counts;
  for (const auto& [scenario, runs] : m_scenarios) {
    // Map order makes the counts ascending and free of duplicates, so front() is the fewest.
    if (scenario.mode == "throughput") counts.push_back(scenario.threads);
  }
  return counts;
}

std::optional<double> ResultTable::MedianRate(std::uint64_t threads,
                                              const std::string& logger) const {
  const Runs* runs = FindRuns("throughput", threads, logger);
  if (runs == nullptr || Values(*runs, "rate").empty()) return std::nullopt;
  return FigureOf(*runs, "rate").median;
}

std::string ResultTable::RenderScaling() const {
  const std::vector<std::uint64_t> counts = ThreadCounts();
  if (counts.size() < 2) return "";
  std::string text =
      "\n### Scaling: M msg/s (median) and the ratio to the logger's own rate with " +
      std::to_string(counts.front()) + " thread" + (counts.front() == 1 ? "" : "s") +
      "\n\n| logger |";
  std::string rule = "|---|";
  for (std::uint64_t threads : counts) {
    text += " " + std::to_string(threads) + " |";
    rule += "---:|";
  }
  text += "\n" + rule + "\n";
  // The count came from the same map, so find cannot fail here. The rows are the loggers of the
  // scenario with the fewest threads; one measured only with more threads gets no row.
  const auto& loggers = m_scenarios.find({"throughput", counts.front()})->second;
  for (const std::string& logger : OrderedLoggers(loggers)) {
    const std::optional<double> first = MedianRate(counts.front(), logger);
    text += "| " + logger + " |";
    for (std::uint64_t threads : counts) {
      const std::optional<double> rate = MedianRate(threads, logger);
      // A logger at 2 million with one thread and 5 million with four shows "2.00 (1.00x)" and
      // "5.00 (2.50x)".
      text +=
          rate ? " " + Millions(*rate) + " (" + Ratio(*rate, first.value_or(0)) + ") |" : " – |";
    }
    text += "\n";
  }
  return text;
}

std::vector<std::string> ResultTable::OrderedLoggers(const ScenarioRuns& scenario) const {
  std::vector<std::string> loggers = scenario.loggers;
  const auto reference = std::find(loggers.begin(), loggers.end(), m_reference);
  // Moves the reference to the front and keeps the others in order: a, ref, b becomes ref, a, b.
  if (reference != loggers.end()) std::rotate(loggers.begin(), reference, reference + 1);
  return loggers;
}

// Uses find, so a lookup never creates an entry. The pointer leads into m_scenarios, and null
// means that the scenario or the logger in it has no runs.
const ResultTable::Runs* ResultTable::FindRuns(const std::string& mode, std::uint64_t threads,
                                               const std::string& logger) const {
  const auto scenario = m_scenarios.find({mode, threads});
  if (scenario == m_scenarios.end()) return nullptr;
  const auto runs = scenario->second.runs.find(logger);
  return runs == scenario->second.runs.end() ? nullptr : &runs->second;
}

std::string ResultTable::RenderThroughput(std::uint64_t threads,
                                          const ScenarioRuns& scenario) const {
  const Runs* referenceRuns = FindRuns("throughput", threads, m_reference);
  const double referenceRate = referenceRuns ? FigureOf(*referenceRuns, "rate").median : 0;
  std::string text = "\n### Throughput, " + std::to_string(threads) + " producer thread" +
                     (threads == 1 ? "" : "s") + "\n\n" +
                     "| logger | runs | M msg/s (median) | min–max | vs " + m_reference +
                     " | peak RSS MiB | written (min) | output |\n"
                     "|---|---:|---:|---:|---:|---:|---:|---|\n";
  for (const std::string& logger : OrderedLoggers(scenario)) {
    const Runs& runs = scenario.runs.at(logger);
    const Spread rate = FigureOf(runs, "rate");
    const std::string faults = OutputFaults(runs);
    // A logger with output faults did not do the same work, so its ratio is "n/a". The rss_kb
    // figure is divided by 1024 for MiB, and the written column shows the run with the least.
    text += "| " + logger + " | " + std::to_string(runs.size()) + " | " + Millions(rate.median) +
            " | " + Millions(rate.min) + "–" + Millions(rate.max) + " | " +
            (faults.empty() ? Ratio(rate.median, referenceRate) : "n/a") + " | " +
            Format("%.0f", FigureOf(runs, "rss_kb").median / 1024) + " | " +
            Format("%.0f", FigureOf(runs, "written").min) + " | " +
            (faults.empty() ? "complete" : "**" + faults + "**") + " |\n";
  }
  return text;
}

std::string ResultTable::RenderLatency(std::uint64_t threads, const ScenarioRuns& scenario) const {
  const Runs* referenceRuns = FindRuns("latency", threads, m_reference);
  const double referenceP50 = referenceRuns ? FigureOf(*referenceRuns, "p50_ns").median : 0;
  const double referenceP99 = referenceRuns ? FigureOf(*referenceRuns, "p99_ns").median : 0;
  const std::string senders =
      threads == 1 ? "" : ", " + std::to_string(threads) + " threads sending at once";
  std::string text =
      "\n### Caller's cost per call, ns (medians over the runs" + senders +
      ")\n\n"
      "| logger | runs | p50 | p50 min–max | p90 | p99 | p99 min–max | p99.9 | max | p50 vs " +
      m_reference + " | p99 vs " + m_reference + " | output |\n" +
      "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|\n";
  // The timer floor belongs to the clock rather than to a logger, so the values of all loggers are
  // pooled into one median.
  std::vector<double> floors;
  for (const std::string& logger : OrderedLoggers(scenario)) {
    const Runs& runs = scenario.runs.at(logger);
    const Spread p50 = FigureOf(runs, "p50_ns");
    const Spread p99 = FigureOf(runs, "p99_ns");
    const std::string faults = OutputFaults(runs);
    const auto value = [](double v) { return Format("%.0f", v); };
    // Lower is better here, so a ratio below 1 means a cheaper call than the reference. Unlike in
    // the throughput table, the ratios appear even when the output has faults.
    text +=
        "| " + logger + " | " + std::to_string(runs.size()) + " | " + value(p50.median) + " | " +
        value(p50.min) + "–" + value(p50.max) + " | " + value(FigureOf(runs, "p90_ns").median) +
        " | " + value(p99.median) + " | " + value(p99.min) + "–" + value(p99.max) + " | " +
        value(FigureOf(runs, "p999_ns").median) + " | " + value(FigureOf(runs, "max_ns").median) +
        " | " + Ratio(p50.median, referenceP50) + " | " + Ratio(p99.median, referenceP99) + " | " +
        (faults.empty() ? "complete" : "**" + faults + "**") + " |\n";
    const std::vector<double> runFloors = Values(runs, "floor_ns");
    floors.insert(floors.end(), runFloors.begin(), runFloors.end());
  }
  return text + "\nTimer floor (two back-to-back clock readings, median): " +
         Format("%.0f", SpreadOf(floors).median) + " ns; each figure above includes it once.\n";
}

std::string ResultTable::RenderGoals() const {
  std::string text = "\n### Goals\n\n";
  const auto median = [this](const char* mode, std::uint64_t threads, const std::string& logger,
                             const char* key) -> std::optional<double> {
    const Runs* runs = FindRuns(mode, threads, logger);
    if (runs == nullptr || Values(*runs, key).empty()) return std::nullopt;
    return FigureOf(*runs, key).median;
  };
  const auto throughputGoal = [&](const std::string& logger, double factor) {
    for (std::uint64_t threads : {1, 2, 4, 8}) {
      const auto mine = MedianRate(threads, logger);
      const auto peer = MedianRate(threads, kSpdlogSync);
      text += "- " + logger + " end to end vs " + kSpdlogSync + ", " + std::to_string(threads) +
              " thread(s): ";
      // The verdict uses unrounded rates: 4.992 against 2 million prints "2.50x", yet 4.992 is
      // below 2.5 * 2 = 5, so a 2.5x goal is "NOT met".
      text += mine && peer ? Ratio(*mine, *peer) + " (goal at least " + Format("%.1fx", factor) +
                                 "): " + Verdict(*mine >= factor * *peer) + "\n"
                           : "not measured\n";
    }
  };
  throughputGoal(m_reference, 2.5);
  throughputGoal(kOrxTxt, 2.5);
  // Scaling against the logger's own rate with one thread, in the same run.
  const auto scalingGoal = [&](const std::string& logger, std::uint64_t threads, double factor) {
    const auto one = MedianRate(1, logger);
    const auto many = MedianRate(threads, logger);
    // Without both rates there is no line at all, where the throughput goals say "not measured".
    if (!one || !many) return;
    text += "- " + logger + ", " + std::to_string(threads) +
            " threads vs 1 thread: " + Ratio(*many, *one) + " (goal at least " +
            Format("%.1fx", factor) + "): " + Verdict(*many >= factor * *one) + "\n";
  };
  for (std::uint64_t threads : ThreadCounts()) {
    // A factor of 1.0 asks that several threads together are not slower than one.
    if (threads > 1) scalingGoal(m_reference, threads, 1.0);
  }
  scalingGoal(kOrxChannels, 8, 3.0);
  const auto txt = MedianRate(1, kOrxTxt);
  const auto klf = MedianRate(1, m_reference);
  if (txt && klf) {
    text += "- " + std::string(kOrxTxt) + " vs " + m_reference +
            ", 1 thread: " + Ratio(*txt, *klf) +
            " (goal at least 0.9x): " + Verdict(*txt >= 0.9 * *klf) + "\n";
  }
  const auto mineP50 = median("latency", 1, m_reference, "p50_ns");
  const auto peerP50 = median("latency", 1, kSpdlogSync, "p50_ns");
  text += "- " + m_reference + " median cost per call vs " + kSpdlogSync + ": ";
  text += mineP50 && peerP50 ? Format("%.0f ns vs ", *mineP50) + Format("%.0f ns", *peerP50) +
                                   " (goal at most): " + Verdict(*mineP50 <= *peerP50) + "\n"
                             : "not measured\n";
  const auto mineP99 = median("latency", 1, m_reference, "p99_ns");
  text += "- " + m_reference + " 99th percentile per call: ";
  text += mineP99 ? Format("%.0f ns", *mineP99) +
                        " (goal under 1000 ns): " + Verdict(*mineP99 < 1000) + "\n"
                  : "not measured\n";
  const auto busyP99 = median("latency", 8, m_reference, "p99_ns");
  if (busyP99) {
    text += "- " + m_reference +
            " 99th percentile per call while 8 threads send: " + Format("%.0f ns", *busyP99) +
            " (goal at most 2000 ns): " + Verdict(*busyP99 <= 2000) + "\n";
  }
  double worstLoss = 0;
  for (const auto& [scenario, runs] : m_scenarios) {
    for (const auto& [logger, loggerRuns] : runs.runs) {
      // Searching back from position 0 makes rfind a plain prefix test. Faults of other loggers
      // show in their own rows and do not affect this goal.
      if (logger.rfind("orxlog-", 0) != 0) continue;
      for (const char* key : {"lost", "duplicates", "foreign"}) {
        // Keeps the largest single figure over the runs and the three keys, not a total.
        worstLoss = std::max(worstLoss, FigureOf(loggerRuns, key).max);
      }
    }
  }
  text += "- Messages lost, duplicated or garbled by an orxlog configuration in any run: " +
          Format("%.0f", worstLoss) + " (goal 0): " + Verdict(worstLoss == 0) + "\n";
  return text;
}

}  // namespace orx::bench
