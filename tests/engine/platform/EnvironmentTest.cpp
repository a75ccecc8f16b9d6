/*
 * Checks the replacement of %NAME% by environment values, using variables set for each test. A
 * table covers single-pass replacement and the text that must stay as it is; a separate test walks
 * through the fallbacks for the temporary directory.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Environment.h"
#include "support/ScopedEnvironment.h"

namespace {

using orx::platform::ExpandEnvironment;

struct ExpandCase {
  const char* text;
  const char* expanded;
};

class Expand : public testing::TestWithParam<ExpandCase> {
 protected:
  void SetUp() override {
    m_env.Set("ORX_A", "alpha").Set("ORX_B", "%ORX_A%").Set("ORX_EMPTY", "").Unset("ORX_UNSET");
    m_env.Set("TEMP", "/var/tmp/t");
  }
  ScopedEnvironment m_env;
};

TEST_P(Expand, ReplacesSetVariablesAndKeepsTheRest) {
  EXPECT_EQ(ExpandEnvironment(GetParam().text), GetParam().expanded);
}

// A percent sign that closes an unknown name does not open the next one: in "%ORX_UNSET%ORX_A%"
// the second sign is used up, so ORX_A is not replaced. The same pairing keeps "50% and %ORX_A%"
// whole. An empty value counts as unset.
INSTANTIATE_TEST_SUITE_P(
    Cases, Expand,
    testing::Values(
        ExpandCase{"%TEMP%\\x", "/var/tmp/t\\x"}, ExpandCase{"%ORX_A%/%ORX_A%", "alpha/alpha"},
        ExpandCase{"a%ORX_A%b", "aalphab"},
        ExpandCase{"%ORX_B%", "%ORX_A%"},  // values are not expanded again
        ExpandCase{"%ORX_UNSET%/x", "%ORX_UNSET%/x"}, ExpandCase{"%ORX_EMPTY%", "%ORX_EMPTY%"},
        ExpandCase{"%ORX_UNSET%ORX_A%", "%ORX_UNSET%ORX_A%"}, ExpandCase{"100%", "100%"},
        ExpandCase{"%%ORX_A%", "%%ORX_A%"}, ExpandCase{"50% and %ORX_A%", "50% and %ORX_A%"},
        ExpandCase{"", ""}, ExpandCase{"no variables", "no variables"}));

TEST(Environment, TempFallsBackToTmpdirThenTmp) {
  ScopedEnvironment env;
  // TEMP has to be cleared first, because a value inherited from the surroundings would win over
  // TMPDIR, as the last step shows.
  env.Unset("TEMP").Unset("TMP").Set("TMPDIR", "/scratch");
  EXPECT_EQ(ExpandEnvironment("%TEMP%/log"), "/scratch/log");
  EXPECT_EQ(ExpandEnvironment("%TMP%"), "/scratch");
  env.Unset("TMPDIR");
  EXPECT_EQ(ExpandEnvironment("%TEMP%/log"), "/tmp/log");
  env.Set("TEMP", "/mine");
  EXPECT_EQ(ExpandEnvironment("%TEMP%/log"), "/mine/log");
}

}  // namespace
