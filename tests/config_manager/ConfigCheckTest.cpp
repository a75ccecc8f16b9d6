/*
 * Builds configurations in a CConfigFile, passes them to CheckConfiguration with the path of a
 * worker program, and reads the returned CheckReport. The report holds an entry per channel, notes
 * on keys, and a failure text for a worker that cannot be started.
 */
#include "config_manager/core/ConfigCheck.h"

#include <gtest/gtest.h>

#include "config_manager/core/CConfigFile.h"

namespace {

TEST(ConfigCheck, EditorWrittenChannelsAndTheDemoOpenInTheEngine) {
  CConfigFile document;
  document.AddChannel("Db");
  ChannelSettings settings = document.LoadChannelSettings("Db");
  settings.outputType = OutputType::HTML;
  settings.preRegisteredModules = {"Net"};
  settings.forwardTo = {"StdLog"};
  document.StoreChannelSettings("Db", settings);
  CheckReport report = CheckConfiguration(document.Configuration(), ORX_CHECK_WORKER);
  EXPECT_TRUE(report.Passed()) << report.Text();
  // StdLog is already in a new document, so adding Db gives two entries. The ASSERT stops the test
  // on another size, because the next line indexes channels[1].
  ASSERT_EQ(report.channels.size(), 2u);
  EXPECT_EQ(report.channels[1].channel, "Db");
  EXPECT_TRUE(report.notes.empty()) << report.Text();

  std::string error;
  ASSERT_TRUE(document.Open(ORX_DEMO_CONFIG, error)) << error;
  report = CheckConfiguration(document.Configuration(), ORX_CHECK_WORKER);
  EXPECT_TRUE(report.Passed()) << report.Text();
  EXPECT_EQ(report.channels.size(), document.ChannelNames().size());
}

TEST(ConfigCheck, ReportsChannelsThatFailAndKeysTheEngineReadsDifferently) {
  CConfigFile document;
  document.AddChannel("Bad");
  document.StoreValue("Bad", "LogDestination", "PAPER");
  // 99999999999 is beyond 2147483647 and gets clamped, "soon" falls back to 1, and LogMaxFiels is
  // deliberately misspelt to be an unknown key.
  document.StoreValue("StdLog", "LogMaxFiles", "99999999999");
  document.StoreValue("StdLog", "LogWritePeriod", "soon");
  document.StoreValue("StdLog", "LogMaxFiels", "3");
  // Application must yield neither a channel entry nor a note: the size stays 2 and the notes name
  // StdLog alone.
  document.StoreValue("Application", "Anything", "kept for other programs");
  const CheckReport report = CheckConfiguration(document.Configuration(), ORX_CHECK_WORKER);
  EXPECT_FALSE(report.Passed());
  ASSERT_EQ(report.channels.size(), 2u);
  EXPECT_TRUE(report.channels[0].opens);
  EXPECT_FALSE(report.channels[1].opens);
  EXPECT_FALSE(report.channels[1].error.empty());
  EXPECT_EQ(report.notes, (std::vector<std::string>{
                              "[StdLog] LogMaxFiles = 99999999999 is clamped to 2147483647",
                              "[StdLog] LogWritePeriod = soon is not an integer; the engine uses 1",
                              "[StdLog] LogMaxFiels: unknown key, the engine ignores it"}));
  EXPECT_NE(report.Text().find("channel 'Bad': does not open: " + report.channels[1].error),
            std::string::npos);
}

TEST(ConfigCheck, AMissingWorkerFailsTheCheck) {
  CConfigFile document;
  const CheckReport report = CheckConfiguration(document.Configuration(), "/nonexistent/worker");
  EXPECT_FALSE(report.Passed());
  EXPECT_NE(report.failure.find("cannot start /nonexistent/worker"), std::string::npos);
}

}  // namespace
