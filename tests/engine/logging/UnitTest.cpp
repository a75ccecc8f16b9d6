/*
 * Checks how comma-separated text is split into items, from a table of cases, and how the
 * write-out filter decides on listed, unlisted and null names in its different modes.
 */
#include <gtest/gtest.h>

#include "engine/logging/CCWriteOutFilter.h"
#include "engine/logging/CommaList.h"

namespace {

struct SplitCase {
  const char* text;
  std::vector<std::string> items;
};

class CommaListSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommaListSplit, TrimsAndDropsEmptyItems) {
  EXPECT_EQ(SplitCommaList(GetParam().text), GetParam().items);
}

// In " \tx\t " trimming spaces exposes the tabs, which then go too, leaving "x"; in "\t x \t" the
// tabs shield the spaces, leaving " x ".
INSTANTIATE_TEST_SUITE_P(
    Cases, CommaListSplit,
    ::testing::Values(SplitCase{"", {}}, SplitCase{" , ,\t", {}}, SplitCase{"A, ,B", {"A", "B"}},
                      SplitCase{" Net ,,Db ", {"Net", "Db"}},
                      SplitCase{"\t a b \t,c", {" a b ", "c"}},
                      // Spaces are trimmed before tabs: a space inside the tabs stays.
                      SplitCase{"\t x \t", {" x "}}, SplitCase{" \tx\t ", {"x"}},
                      SplitCase{"\t x\t ,y", {" x", "y"}}));

TEST(WriteOutFilter, ListModeHonoursSuppressAndUnknownNumbers) {
  CCWriteOutFilter only(CCWriteOutFilter::List, false);
  EXPECT_TRUE(only.Add("Net"));
  EXPECT_FALSE(only.Add("Net"));
  EXPECT_TRUE(only.Lets("Net"));
  EXPECT_FALSE(only.Lets("net"));
  EXPECT_FALSE(only.Lets(nullptr));
  // With true as the second argument the list works the other way round: a listed name is held
  // back and an unlisted one passes, but null is still refused.
  CCWriteOutFilter all(CCWriteOutFilter::List, true);
  all.Add("Net");
  EXPECT_FALSE(all.Lets("Net"));
  EXPECT_TRUE(all.Lets("App"));
  EXPECT_FALSE(all.Lets(nullptr));
  EXPECT_TRUE(CCWriteOutFilter().Lets(nullptr));
  EXPECT_FALSE(CCWriteOutFilter(CCWriteOutFilter::NonePass, false).Lets("App"));
}

}  // namespace
