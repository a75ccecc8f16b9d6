/*
 * Checks how a parameter string is split into arguments and how StartApplication starts programs
 * and opens documents. The splitting cases form a table that runs through one parameterized test.
 * The launch tests start real processes in a temporary directory and judge them by the return
 * value and by the files they leave there, polling with AppearsSoon because a started process
 * needs time to do its work.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/ProcessLauncher.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace {

using orx::platform::SplitParameters;
using orx::platform::StartApplication;

struct SplitCase {
  const char* parameters;
  std::vector<std::string> arguments;
};

class Split : public testing::TestWithParam<SplitCase> {};

TEST_P(Split, SplitsWithoutAShell) {
  EXPECT_EQ(SplitParameters(GetParam().parameters), GetParam().arguments);
}

INSTANTIATE_TEST_SUITE_P(Cases, Split,
                         testing::Values(SplitCase{"", {}}, SplitCase{"   ", {}},
                                         SplitCase{"a b\tc", {"a", "b", "c"}},
                                         SplitCase{"  -x   file.kcf ", {"-x", "file.kcf"}},
                                         SplitCase{"\"C:\\Program Files\\x\" Redist",
                                                   {"C:\\Program Files\\x", "Redist"}},
                                         SplitCase{"a\"b c\"d", {"ab cd"}},
                                         SplitCase{"\"\" x", {"", "x"}},
                                         SplitCase{"say \\\"hi\\\"", {"say", "\"hi\""}},
                                         SplitCase{"$(rm -rf x) ; `id` | *",
                                                   {"$(rm", "-rf", "x)", ";", "`id`", "|", "*"}},
                                         SplitCase{"\"unterminated arg", {"unterminated arg"}}));

// Waits (briefly) for a file that a started process is expected to create.
bool AppearsSoon(const std::string& path) {
  // Gives up after 200 sleeps of 10 ms, about two seconds.
  for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::filesystem::exists(path);
}

TEST(StartApplication, StartsProgramsAndReportsFailures) {
  TempDir dir;
  EXPECT_TRUE(StartApplication("/bin/true", "", ""));
  EXPECT_TRUE(StartApplication("true", "ignored args", dir.Path()));
  EXPECT_FALSE(StartApplication("/bin/no-such-program-orx", "", ""));
  EXPECT_FALSE(StartApplication("no-such-program-orx", "", dir.Path()));
  // The program exists here, so the failure comes from the working directory alone.
  EXPECT_FALSE(StartApplication("true", "", dir / "missing-dir"));
  EXPECT_FALSE(StartApplication("", "", ""));
}

TEST(StartApplication, PassesArgumentsLiterallyInTheWorkingDirectory) {
  TempDir dir;
  // Single quotes do not group and $HOME is not expanded, so the third file is literally named
  // '$HOME', quotes included.
  ASSERT_TRUE(StartApplication("touch", "\"with space\" plain '$HOME' ;x", dir.Path()));
  for (const char* name : {"with space", "plain", "'$HOME'", ";x"}) {
    EXPECT_TRUE(AppearsSoon(dir / name)) << name;
  }
  // A relative program path is taken from the working directory.
  std::filesystem::create_directory(dir / "bin");
  // The copy exists only below the temporary directory, so the relative path cannot resolve from
  // the test's own directory.
  std::filesystem::copy_file("/usr/bin/touch", dir / "bin/mytouch");
  ASSERT_TRUE(StartApplication("bin/mytouch", "made-by-relative", dir.Path()));
  EXPECT_TRUE(AppearsSoon(dir / "made-by-relative"));
}

TEST(StartApplication, OpensDocumentsWithXdgOpen) {
  TempDir dir;
  // A stand-in for xdg-open on PATH that records the document it was asked to open.
  std::filesystem::create_directory(dir / "fakebin");
  // The script writes a temporary file and renames it, so the poll cannot find a half-written
  // opened.txt.
  dir.Write("fakebin/xdg-open",
            "#!/bin/sh\nprintf '%s' \"$1\" > opened.tmp && mv opened.tmp opened.txt\n");
  chmod((dir / "fakebin/xdg-open").c_str(), 0755);
  ScopedEnvironment env;
  // The fake directory comes first to hide a real xdg-open; the others let the script find mv.
  env.Set("PATH", (dir / "fakebin") + ":/usr/bin:/bin");

  // A leading dash would read as an option, hence the "./" expected in front of the name.
  dir.Write("-report.txt", "text");
  ASSERT_TRUE(StartApplication("-report.txt", "ignored", dir.Path()));
  ASSERT_TRUE(AppearsSoon(dir / "opened.txt"));
  EXPECT_EQ(dir.Read("opened.txt"), "./-report.txt");

  // A record left from the first document would satisfy the next poll at once.
  std::filesystem::remove(dir / "opened.txt");
  const std::string absolute = dir.Write("notes.txt", "text");
  ASSERT_TRUE(StartApplication(absolute, "", dir.Path()));
  ASSERT_TRUE(AppearsSoon(dir / "opened.txt"));
  EXPECT_EQ(dir.Read("opened.txt"), absolute);

  EXPECT_FALSE(StartApplication(dir / "missing.txt", "", dir.Path()));
}

}  // namespace
