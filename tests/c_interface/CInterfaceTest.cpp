// Runs the C scenarios against a fresh configuration each and checks what reached the files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "c_interface/CScenarios.h"
#include "c_interface/KlfRecords.h"
#include "orxloglib2/orxloglib2c.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const std::string kForgotten = "\n-----\nWarning: Logmessage not sent/cancelled explicitely";

class CInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_config = (m_dir / "test.kcf").string();
    std::ofstream(m_config) << "[StdLog]\nLogDirectory = " << (m_dir / "StdLog").string()
                            << "\nLogWritePeriod = 1\n\n[Audit]\nLogDestination = KLF\n"
                            << "LogDirectory = " << (m_dir / "Audit").string()
                            << "\nLogWritePeriod = 1\n";
  }

  void Run(void (*scenario)(OrxCheckLog*, const char*)) {
    OrxCheckLog log{};
    scenario(&log, m_config.c_str());
    EXPECT_EQ(log.failures, 0) << log.text;
  }
  std::vector<KlfRecord> Records(const char* channel) const {
    return ReadUserRecords(m_dir / channel);
  }

  TempDir m_temp;
  fs::path m_dir = m_temp.Path();
  std::string m_config;
};

TEST_F(CInterfaceTest, UnregisteredHandlesAndNullChannelsGiveDefaults) {
  Run(RunHandlesBeforeInitialize);
  EXPECT_TRUE(Records("StdLog").empty());
}

TEST_F(CInterfaceTest, MessageIsFilledSentOnceAndUnregistered) {
  Run(RunMessageLifecycle);
  const std::string parameters =
      "\n" + std::string(80, '=') + "\nLogMsg-Parameter(s): c=z, d=1.5, f=2, n=5, s=x";
  EXPECT_EQ(Records("Audit"),
            (std::vector<KlfRecord>{{8, "Mod", "Text", "ab-32.50.125n=5zd" + parameters}}));
}

TEST_F(CInterfaceTest, DeinitializeSendsForgottenMessagesOldestFirst) {
  Run(RunForgottenMessages);
  EXPECT_EQ(Records("StdLog"),
            (std::vector<KlfRecord>{{1, "Sweep", "Sent", "sent"},
                                    {3, "Sweep", "First", "first" + kForgotten},
                                    {6, "Sweep", "Second", "second" + kForgotten}}));
}

TEST_F(CInterfaceTest, ChannelFunctionsForwardToTheChannels) {
  Run(RunChannelFunctions);
  EXPECT_EQ(Records("StdLog"), (std::vector<KlfRecord>{{1, "Quick", "Std", "to StdLog"},
                                                       {1, "Quick", "Channel", "on StdLog"},
                                                       {4, "Quick", "Forwarded", "on both"}}));
  EXPECT_EQ(Records("Audit"), (std::vector<KlfRecord>{{8, "Quick", "Ex", "to Audit"},
                                                      {4, "Quick", "Forwarded", "on both"}}));
}

// Threads create, fill and send messages at once; every third one is left for the sweep.
TEST_F(CInterfaceTest, ConcurrentHandlesAreAllAccountedFor) {
  ASSERT_EQ(OrxLogLibInitialize("CTest", m_config.c_str()), 1);
  constexpr int kThreads = 4;
  constexpr int kPerThread = 150;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      const std::string module = "Thread" + std::to_string(t);
      for (int i = 0; i < kPerThread; ++i) {
        OrxLogMsgHandle msg = OrxLogMsgCreate(module.c_str(), "Loop");
        OrxLogMsgAddTextInt(msg, i);
        OrxLogMsgAddParamInt(msg, "i", i);
        if (i % 3 != 0) OrxLogMsgSend(msg);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_EQ(OrxLogLibDeinitialize(), 1);

  const std::vector<KlfRecord> records = Records("StdLog");
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kThreads * kPerThread));
  int forgotten = 0;
  for (const KlfRecord& record : records) {
    forgotten += record.text.find(kForgotten) != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(forgotten, kThreads * kPerThread / 3);
}

}  // namespace
