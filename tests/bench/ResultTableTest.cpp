/*
 * Follows benchmark results from key=value text lines to the rendered report. The first tests
 * cover a single line and the median, minimum and maximum of a set of numbers. The fixture tests
 * then feed lines into one table and look for exact fragments of its rendered text, so a change of
 * wording or rounding in the report breaks them.
 */
#include <gtest/gtest.h>

#include "bench/common/ResultTable.h"

namespace orx::bench {
namespace {

ResultLine Line(const std::string& text) {
  // EXPECT, because ASSERT cannot return from a non-void function; the empty fallback lets the
  // test go on after a failed parse.
  const std::optional<ResultLine> line = ResultLine::Parse(text);
  EXPECT_TRUE(line.has_value()) << text;
  return line.value_or(ResultLine{});
}

TEST(ResultLine, FormatsAndParsesBack) {
  ResultLine line;
  line.Add("logger", std::string("spdlog-sync"));
  line.Add("threads", std::uint64_t{4});
  line.Add("rate", 1234567.0);
  const std::string text = line.Format();
  // The rate keeps six significant digits, so 1234567 reads back as 1234570.
  EXPECT_EQ(text, "RESULT logger=spdlog-sync threads=4 rate=1.23457e+06");
  const ResultLine parsed = Line(text);
  EXPECT_EQ(parsed.Text("logger"), "spdlog-sync");
  EXPECT_DOUBLE_EQ(parsed.Number("rate").value_or(0), 1.23457e+06);
  EXPECT_FALSE(parsed.Number("logger").has_value());
  EXPECT_FALSE(parsed.Text("missing").has_value());
}

TEST(ResultLine, RejectsOtherLines) {
  for (const char* text : {"", "plain output", "RESULT logger", "RESULT =x", "RESULTS a=1"}) {
    EXPECT_FALSE(ResultLine::Parse(text).has_value()) << text;
  }
}

TEST(ResultTable, SpreadOfOddAndEvenCounts) {
  const Spread odd = SpreadOf({5, 1, 3});
  EXPECT_EQ(odd.median, 3);
  EXPECT_EQ(odd.min, 1);
  EXPECT_EQ(odd.max, 5);
  // With an even count the median is the mean of the middle two: (2 + 3) / 2 = 2.5.
  EXPECT_EQ(SpreadOf({4, 1, 3, 2}).median, 2.5);
  EXPECT_EQ(SpreadOf({}).max, 0);
}

class ResultTableRender : public ::testing::Test {
 protected:
  // A failed ASSERT leaves only this helper, not the calling test.
  void Add(const std::string& fields) { ASSERT_TRUE(m_table.Add(Line("RESULT " + fields))); }
  bool Shows(const std::string& text) const {
    // Renders anew on each call, so a test may add lines between checks.
    return m_table.Render().find(text) != std::string::npos;
  }
  ResultTable m_table;
};

TEST_F(ResultTableRender, RatiosAgainstTheReferenceFromMedians) {
  // Out of order on purpose: the median is 2.5 million, neither the first nor the last rate.
  for (const char* rate : {"3000000", "2000000", "2500000"}) {
    Add(std::string("logger=orxlog-klf mode=throughput threads=1 rate=") + rate +
        " rss_kb=2048 written=10 lost=0 duplicates=0 foreign=0");
  }
  Add("logger=spdlog-sync mode=throughput threads=1 rate=1000000 rss_kb=1024 written=10 lost=0");
  EXPECT_TRUE(Shows("| orxlog-klf | 3 | 2.50 | 2.00–3.00 | 1.00x | 2 | 10 | complete |"));
  // 1.00 / 2.50 million gives 0.40x; the line's missing duplicates and foreign fields still count
  // as complete.
  EXPECT_TRUE(Shows("| spdlog-sync | 1 | 1.00 | 1.00–1.00 | 0.40x | 1 | 10 | complete |"));
  EXPECT_TRUE(
      Shows("orxlog-klf end to end vs spdlog-sync, 1 thread(s): 2.50x (goal at least "
            "2.5x): met"));
  EXPECT_TRUE(Shows("orxlog-klf end to end vs spdlog-sync, 2 thread(s): not measured"));
}

TEST_F(ResultTableRender, ScalingAgainstTheLoggersOwnOneThreadRate) {
  Add("logger=orxlog-klf mode=throughput threads=1 rate=2000000 written=10 lost=0");
  Add("logger=orxlog-klf mode=throughput threads=8 rate=1000000 written=10 lost=0");
  Add("logger=orxlog-klf-channels mode=throughput threads=1 rate=2000000 written=10 lost=0");
  Add("logger=orxlog-klf-channels mode=throughput threads=8 rate=7000000 written=10 lost=0");
  EXPECT_TRUE(Shows("| logger | 1 | 8 |"));
  EXPECT_TRUE(Shows("| orxlog-klf | 2.00 (1.00x) | 1.00 (0.50x) |"));
  // Each logger is divided by its own one-thread rate: 1.00 / 2.00 is 0.50x.
  EXPECT_TRUE(Shows("orxlog-klf, 8 threads vs 1 thread: 0.50x (goal at least 1.0x): NOT met"));
  EXPECT_TRUE(Shows("orxlog-klf-channels, 8 threads vs 1 thread: 3.50x (goal at least 3.0x): met"));
}

TEST_F(ResultTableRender, ALoggerThatLosesMessagesGetsNoRatio) {
  Add("logger=orxlog-klf mode=throughput threads=2 rate=1000000 written=10 lost=0");
  Add("logger=glog mode=throughput threads=2 rate=9000000 written=4 lost=6 duplicates=1");
  EXPECT_TRUE(Shows("| glog | 1 | 9.00 | 9.00–9.00 | n/a | 0 | 4 | **6 lost, 1 duplicated** |"));
  // The 6 messages glog lost do not count towards this goal, while the one lost by orxlog-txt
  // below does.
  EXPECT_TRUE(Shows("any run: 0 (goal 0): met"));
  Add("logger=orxlog-txt mode=throughput threads=2 rate=1000000 written=9 lost=1");
  EXPECT_TRUE(Shows("any run: 1 (goal 0): NOT met"));
}

TEST_F(ResultTableRender, LatencyGoals) {
  Add("logger=orxlog-klf mode=latency threads=1 p50_ns=80 p90_ns=90 p99_ns=1200 p999_ns=5000 "
      "max_ns=9000 floor_ns=30 written=10 lost=0");
  Add("logger=spdlog-sync mode=latency threads=1 p50_ns=160 p90_ns=200 p99_ns=600 p999_ns=4000 "
      "max_ns=8000 floor_ns=32 written=10 lost=0");
  // For times, a ratio above 1 means slower: 160 / 80 is 2.00x at the median, 600 / 1200 is 0.50x
  // at p99.
  EXPECT_TRUE(
      Shows("| spdlog-sync | 1 | 160 | 160–160 | 200 | 600 | 600–600 | 4000 | 8000 | "
            "2.00x | 0.50x | complete |"));
  EXPECT_TRUE(Shows("80 ns vs 160 ns (goal at most): met"));
  EXPECT_TRUE(Shows("1200 ns (goal under 1000 ns): NOT met"));
  // Median of the two floors, 30 and 32.
  EXPECT_TRUE(Shows("Timer floor (two back-to-back clock readings, median): 31 ns"));
}

TEST_F(ResultTableRender, IgnoresLinesWithoutScenario) {
  // Calls the table directly, since the fixture's Add would fail on a refused line.
  EXPECT_FALSE(m_table.Add(Line("RESULT logger=x rate=1")));
  EXPECT_FALSE(m_table.Add(Line("RESULT mode=latency threads=1")));
}

}  // namespace
}  // namespace orx::bench
