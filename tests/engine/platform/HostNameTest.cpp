/*
 * Checks that HostName returns the same name as gethostname, and not an empty one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/platform/HostName.h"

TEST(HostName, MatchesTheKernelNodeName) {
  char expected[256] = {};
  ASSERT_EQ(gethostname(expected, sizeof expected - 1), 0);
  EXPECT_EQ(orx::platform::HostName(), expected);
  EXPECT_FALSE(orx::platform::HostName().empty());
}
