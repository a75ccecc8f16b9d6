/*
 * Compares the paths returned by ResolveLogDirectory and DropTrailingSeparator with expected text.
 * The resolve cases run with one environment variable set and another unset by SetUp, and the test
 * body completes expected paths that depend on the working directory.
 */
#include "engine/store/LogDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/ScopedEnvironment.h"

namespace {

struct ResolveCase {
  const char* name;
  std::string configured;
  std::string expected;  // "<cwd>" stands for the working directory
};

class ResolveLogDirectoryTest : public testing::TestWithParam<ResolveCase> {
 protected:
  // GoogleTest builds a new fixture for each case, so each one prepares its own environment.
  ScopedEnvironment m_environment;
  void SetUp() override {
    m_environment.Set("ORX_STORE_TEST_DIR", "/var/orx").Unset("ORX_STORE_TEST_UNSET");
  }
};

TEST_P(ResolveLogDirectoryTest, Resolves) {
  std::string expected = GetParam().expected;
  const std::string cwd = std::filesystem::current_path().string();
  if (expected.starts_with("<cwd>")) expected.replace(0, 5, cwd);
  EXPECT_EQ(ResolveLogDirectory(GetParam().configured), expected);
}

// Backslashes turn into slashes, doubled and trailing separators go, and the root keeps its only
// one. "../logs" is joined to the working directory without being collapsed, and an unset variable
// keeps its percent signs.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveLogDirectoryTest,
    testing::Values(ResolveCase{"DotBackslash", ".\\logs\\", "<cwd>/logs"},
                    ResolveCase{"DotSlash", "./logs/a", "<cwd>/logs/a"},
                    ResolveCase{"DotAlone", ".", "<cwd>"},
                    ResolveCase{"ParentDirectory", "../logs", "<cwd>/../logs"},
                    ResolveCase{"HiddenName", ".logs", "<cwd>/.logs"},
                    ResolveCase{"PlainRelative", "logs", "<cwd>/logs"},
                    ResolveCase{"Variable", "%ORX_STORE_TEST_DIR%\\x", "/var/orx/x"},
                    ResolveCase{"UnsetVariableStays", "/a/%ORX_STORE_TEST_UNSET%/b",
                                "/a/%ORX_STORE_TEST_UNSET%/b"},
                    ResolveCase{"BlanksAndDoubledSeparators", "  /a//b\\\\c/  ", "/a/b/c"},
                    ResolveCase{"Root", "/", "/"}),
    [](const testing::TestParamInfo<ResolveCase>& info) { return info.param.name; });

TEST(DropTrailingSeparatorTest, DropsOneSeparatorOfEitherKind) {
  EXPECT_EQ(DropTrailingSeparator("a/b/"), "a/b");
  EXPECT_EQ(DropTrailingSeparator("a\\b\\\\"), "a\\b\\");
  EXPECT_EQ(DropTrailingSeparator("a"), "a");
}

}  // namespace
