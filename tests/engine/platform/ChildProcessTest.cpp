/*
 * Runs real programs through RunChildProcess and checks what it reports on output, exit status,
 * the time limit and a failed start.
 */
#include "engine/platform/ChildProcess.h"

#include <gtest/gtest.h>

namespace {

using orx::platform::RunChildProcess;

TEST(ChildProcess, CollectsOutputExitStatusEnvironmentAndDirectory) {
  // The argument after the script only becomes the shell's $0, so its semicolon starts no second
  // command. Standard error ends up in the same output as standard output.
  const auto result = RunChildProcess(
      {"sh", "-c", "echo \"$ORX_CHILD_VALUE\"; pwd; echo err >&2; exit 3", "ignored; rm -rf /"},
      {{"ORX_CHILD_VALUE", "a b;c"}}, "/", 10000);
  EXPECT_TRUE(result.started);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.output, "a b;c\n/\nerr\n");
}

TEST(ChildProcess, KillsAChildThatOutlivesTheLimitAndReportsAMissingProgram) {
  const auto slow = RunChildProcess({"sleep", "30"}, {}, "", 100);
  EXPECT_TRUE(slow.started);
  EXPECT_TRUE(slow.timedOut);
  // 137, the shell's convention for a child ended by signal 9 (SIGKILL).
  EXPECT_EQ(slow.exitStatus, 128 + 9);

  const auto missing = RunChildProcess({"/nonexistent/program"}, {}, "", 1000);
  EXPECT_FALSE(missing.started);
  EXPECT_NE(missing.output.find("cannot start /nonexistent/program"), std::string::npos);
}

}  // namespace
