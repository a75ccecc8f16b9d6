// Runs the C scenarios against a fresh configuration each and checks what reached the files.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "c_interface/CScenarios.h"
#include "c_interface/LoggedEntries.h"
#include "orxloglib2/orxloglib2c.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The spelling has to stay as it is, because the tests compare the text byte for byte. A message
// swept before it got a text of its own is logged as exactly this string.
const std::string kForgotten = "\n-----\nWarning: Logmessage not sent/cancelled explicitely";

// Each test gets a fixture of its own, so no entry of one test can show up in the counts of
// another. The two channels write to separate directories named after them, which is what lets
// Entries take a channel name.
class CInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_config = (m_dir / "test.kcf").string();
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the library opens it. StdLog names no destination and Entries still looks for
    // its .klf files.
    std::ofstream(m_config) << "[StdLog]\nLogDirectory = " << (m_dir / "StdLog").string()
                            << "\nLogWritePeriod = 1\n\n[Audit]\nLogDestination = KLF\n"
                            << "LogDirectory = " << (m_dir / "Audit").string()
                            << "\nLogWritePeriod = 1\n";
  }

  // C code cannot use the gtest macros, so the scenario collects its failures in the
  // zero-initialised log and they are reported here. The check does not abort, so the tests still
  // compare the files afterwards.
  void Run(void (*scenario)(OrxCheckLog*, const char*)) {
    OrxCheckLog log{};
    scenario(&log, m_config.c_str());
    EXPECT_EQ(log.failures, 0) << log.text;
  }
  std::vector<LoggedEntry> Entries(const char* channel) const {
    return ReadUserEntries(m_dir / channel);
  }

  TempDir m_temp;
  // Members are initialised in declaration order, so m_dir has to stay below m_temp, whose path it
  // reads.
  fs::path m_dir = m_temp.Path();
  std::string m_config;
};

TEST_F(CInterfaceTest, UnregisteredHandlesAndNullChannelsGiveDefaults) {
  Run(RunHandlesBeforeInitialize);
  EXPECT_TRUE(Entries("StdLog").empty());
}

TEST_F(CInterfaceTest, MessageIsFilledSentOnceAndUnregistered) {
  Run(RunMessageLifecycle);
  // The parameters are expected in name order, whatever order the scenario added them in, because
  // ReadUserEntries sorts them.
  EXPECT_EQ(Entries("Audit"), (std::vector<LoggedEntry>{{8, "Mod", "Text", "ab-32.50.125n=5zd",
                                                         "c=z, d=1.5, f=2, n=5, s=x"}}));
}

TEST_F(CInterfaceTest, DeinitializeSendsForgottenMessagesOldestFirst) {
  Run(RunForgottenMessages);
  EXPECT_EQ(Entries("StdLog"),
            (std::vector<LoggedEntry>{{1, "Sweep", "Sent", "sent"},
                                      {3, "Sweep", "First", "first" + kForgotten},
                                      {6, "Sweep", "Second", "second" + kForgotten}}));
}

TEST_F(CInterfaceTest, ChannelFunctionsForwardToTheChannels) {
  Run(RunChannelFunctions);
  EXPECT_EQ(Entries("StdLog"), (std::vector<LoggedEntry>{{1, "Quick", "Std", "to StdLog"},
                                                         {1, "Quick", "Channel", "on StdLog"},
                                                         {4, "Quick", "Forwarded", "on both"}}));
  EXPECT_EQ(Entries("Audit"), (std::vector<LoggedEntry>{{8, "Quick", "Ex", "to Audit"},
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
      // The values 0, 3, ... 147 are not sent, which leaves 50 messages per thread and 200 of the
      // 600 for the sweep.
      for (int i = 0; i < kPerThread; ++i) {
        OrxLogMsgHandle msg = OrxLogMsgCreate(module.c_str(), "Loop");
        OrxLogMsgAddTextInt(msg, i);
        OrxLogMsgAddParamInt(msg, "i", i);
        if (i % 3 != 0) OrxLogMsgSend(msg);
      }
    });
  }
  // All threads have finished before the library shuts down, so every message is by then either
  // sent or left over, and the counts below can be exact.
  for (auto& thread : threads) thread.join();
  ASSERT_EQ(OrxLogLibDeinitialize(), 1);

  const std::vector<LoggedEntry> records = Entries("StdLog");
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kThreads * kPerThread));
  int forgotten = 0;
  for (const LoggedEntry& record : records) {
    forgotten += record.text.find(kForgotten) != std::string::npos ? 1 : 0;
  }
  // This is exact only while kPerThread is a multiple of 3; with 151, each thread would leave 51
  // messages.
  EXPECT_EQ(forgotten, kThreads * kPerThread / 3);
}

// A handle kept across OrxLogLibDeinitialize gives the defaults of a NULL handle, also when a
// new run has opened the channel again.
TEST_F(CInterfaceTest, StaleChannelHandlesGiveTheDefaults) {
  ASSERT_EQ(OrxLogLibInitialize("CTest", m_config.c_str()), 1);
  OrxLogChannelHandle stale = OrxLogLibOpenLogChannel("Audit");
  ASSERT_NE(stale, nullptr);
  EXPECT_STREQ(OrxLogChannelGetName(stale), "Audit");
  EXPECT_EQ(OrxLogLibGetLogChannel("Audit"), stale);
  ASSERT_EQ(OrxLogLibDeinitialize(), 1);
  // The first pass checks the stale handle with the library shut down, the second with a new run
  // active. The initialisation at the end of the second pass meets a running library and must
  // return 1 as well.
  for (int run = 0; run < 2; ++run) {
    EXPECT_STREQ(OrxLogChannelGetName(stale), "");
    EXPECT_EQ(OrxLogChannelIsOpen(stale), 0);
    EXPECT_STREQ(OrxLogChannelGetCurrentLogFile(stale), "");
    EXPECT_EQ(OrxLogChannelQuickLog(stale, "Stale", "Quick", "lost"), 0);
    EXPECT_EQ(OrxLogChannelAddForward(stale, "StdLog"), 0);
    EXPECT_EQ(OrxLogChannelRemoveForward(stale, "StdLog"), 0);
    EXPECT_EQ(OrxLogChannelCreateLogMsg(stale, "Stale", "Create"), nullptr);
    ASSERT_EQ(OrxLogLibInitialize("CTest", m_config.c_str()), 1);
  }
  OrxLogChannelHandle fresh = OrxLogLibOpenLogChannel("Audit");
  // If the old handle value were given out again, the stale handle would address the new channel
  // and the next checks would mean nothing.
  EXPECT_NE(fresh, stale);
  EXPECT_EQ(OrxLogChannelQuickLog(fresh, "Fresh", "Quick", "kept"), 1);
  EXPECT_EQ(OrxLogChannelQuickLog(stale, "Stale", "Quick", "lost"), 0);
  ASSERT_EQ(OrxLogLibDeinitialize(), 1);
  EXPECT_EQ(Entries("Audit"), (std::vector<LoggedEntry>{{1, "Fresh", "Quick", "kept"}}));
}

// Senders through every C entry that names a channel race OrxLogLibDeinitialize; some wait for
// room (BlockSend, a small buffer, a long write period). Nothing crashes, every send done before
// OrxLogLibDeinitialize began is written, and no sender's sequence has a gap.
TEST_F(CInterfaceTest, DeinitializeWhileSendersRunIsSafe) {
  // Appending keeps the sections SetUp wrote.
  std::ofstream(m_config, std::ios::app)
      << "\n[T]\nLogDestination = KLF\nLogDirectory = " << (m_dir / "T").string()
      << "\nLogWritePeriod = 5\nUseStrategyBlockSend = true\nLogWriteBufferSize = 10\n";
  constexpr int kThreads = 4;
  int sentBefore = 0;
  for (int run = 0; run < 3; ++run) {
    ASSERT_EQ(OrxLogLibInitialize("CTest", m_config.c_str()), 1);
    OrxLogChannelHandle channel = OrxLogLibOpenLogChannel("T");
    ASSERT_NE(channel, nullptr);
    // The threads hold references to both atomics, so they must be joined before this pass of the
    // loop ends.
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&stop, &sent, channel, t] {
        const std::string module = "S" + std::to_string(t);
        for (int i = 0; !stop; ++i) {
          const std::string text = std::to_string(i);
          switch (t) {
            case 0:
              QuickLogEx(module.c_str(), "Quick", text.c_str(), LEVEL_INFO, "T");
              OrxLogChannelAddForward(channel, "StdLog");
              OrxLogChannelRemoveForward(channel, "StdLog");
              break;
            case 1:
              OrxLogChannelQuickLogEx(channel, module.c_str(), "Handle", text.c_str(), LEVEL_INFO);
              OrxLogChannelGetCurrentLogFile(channel);
              break;
            // Threads 2 and 3 both run this branch. Between the creation and the text,
            // Deinitialize can find the message still empty, which the check at the end allows
            // for.
            default: {
              OrxLogMsgHandle msg = OrxLogChannelCreateLogMsg(channel, module.c_str(), "Msg");
              OrxLogMsgAddTextStr(msg, text.c_str());
              OrxLogMsgSend(msg);
            }
          }
          // Counted after the calls have returned, so the number covers finished sends.
          ++sent;
        }
      });
    }
    while (sent < 5) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Read before Deinitialize begins, this is a lower bound: sends that finish later may also be
    // written, hence the comparison with GE below.
    sentBefore += sent;
    ASSERT_EQ(OrxLogLibDeinitialize(), 1);
    // Set only after Deinitialize has returned, so the senders keep calling during the shutdown
    // and past it.
    stop = true;
    for (auto& thread : threads) thread.join();
  }
  const std::vector<LoggedEntry> records = Entries("T");
  EXPECT_GE(records.size(), static_cast<std::size_t>(sentBefore));
  // Each run restarts the numbers; a sender's numbers only ever continue or start again at 0.
  std::vector<int> next(kThreads, 0);
  constexpr int kAnyNumber = -1;
  for (const LoggedEntry& record : records) {
    if (record.module == "S0") continue;
    // The digit after the S is the index, which works for up to ten threads.
    int& expected = next[record.module[1] - '0'];
    // A message Deinitialize found created and not yet filled is sent as forgotten, without its
    // number; the sender's next message may be the first of the next run, or its next number.
    if (record.text == kForgotten) {
      expected = kAnyNumber;
      continue;
    }
    // stoi stops at the first character that is not a digit, so a message swept after it got its
    // text still yields its number.
    const int number = std::stoi(record.text);
    // After 0, 1, 2 a 4 fails, as 3 is expected; with a forgotten entry in between, the 4 is
    // accepted and 5 is expected next.
    if (number == 0 || expected == kAnyNumber) expected = number;
    EXPECT_EQ(number, expected) << record;
    expected = number + 1;
  }
}

}  // namespace
