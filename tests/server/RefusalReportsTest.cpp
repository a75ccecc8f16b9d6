#include "log_server/RefusalReports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Two peers refused in turn on a clock the test moves: each gets its own line a second and its
// own count; a peer that stops gets its count from Flush, and is forgotten after a quiet second.
TEST(RefusalReportsTest, OneLinePerPeerASecondAndTheRestCounted) {
  RefusalReports reports;
  const RefusalReports::Clock::time_point start;
  EXPECT_FALSE(reports.NextFlush());
  EXPECT_EQ(reports.Refused("uid 1", "a1", start), "a1");
  EXPECT_EQ(reports.Refused("uid 2", "b1", start + 100ms), "b1");
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(reports.Refused("uid 1", "a", start + 200ms), "");
    EXPECT_EQ(reports.Refused("uid 2", "b", start + 300ms), "");
  }
  EXPECT_EQ(reports.NextFlush(), start + 1s);
  EXPECT_EQ(reports.Refused("uid 1", "a2", start + 1s),
            "a2 (5 refusals of uid 1 not reported before)");
  EXPECT_TRUE(reports.Flush(start + 1s).empty());
  EXPECT_EQ(reports.Flush(start + 1100ms),
            std::vector<std::string>{
                "Connection limit: 5 refusals of uid 2 not reported one by one; connections "
                "closed."});
  EXPECT_FALSE(reports.NextFlush());
  EXPECT_EQ(reports.Refused("uid 2", "b", start + 1200ms), "");
  EXPECT_EQ(reports.Flush(start + 2100ms),
            std::vector<std::string>{
                "Connection limit: 1 refusal of uid 2 not reported one by one; connections "
                "closed."});
  // Both quiet for a second: forgotten, so the next refusal is reported at once.
  EXPECT_TRUE(reports.Flush(start + 3200ms).empty());
  EXPECT_EQ(reports.Refused("uid 2", "b3", start + 3300ms), "b3");
}

}  // namespace
