/*
 * Loads channels from several threads at once, then checks in the recording sinks that messages
 * were neither lost, repeated nor put out of order. Senders carry their thread number in the
 * module name and mostly a running index in the text or a parameter, so a sink can be checked per
 * thread against a simple count. Outside the race with Deinitialize, senders are joined before the
 * library is de-initialised, and sinks are read only after that. The strategy suites add the drop
 * notes to the written messages, and the sum must equal what was sent.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/logging/LibraryFixture.h"

namespace {

using ConcurrencyTest = LibraryFixture;

TEST_F(ConcurrencyTest, SendersOnSeveralThreadsLoseNothing) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2000;
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("A", "ForwardTo = B", "0") + Channel("B") +
                   Channel("Watch")));
  OrxOutputLogChannel* a = Lib().OpenLogChannel("A");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(Lib().OpenLogChannel("B"), nullptr);
  ASSERT_TRUE(Eventually([a] {
    OrxLogMsg probe = a->CreateLogMsg("T0", "Work", LEVEL_INFO);
    bool forwarded = probe.WillBeLoggedTo("B");
    probe.Cancel();
    return forwarded;
  }));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([a, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // There is no call to Send: the message goes out when it is destroyed at the end of each
        // pass, after its parameters were added.
        OrxLogMsg message = a->CreateLogMsg(("T" + std::to_string(t)).c_str(), "Work",
                                            i % 2 ? LEVEL_INFO : LEVEL_WARNING);
        message << "item";
        message.AddParam("i", i);
        message.AddParam("thread", t);
      }
    });
  }
  // Facade calls meanwhile, from another thread.
  threads.emplace_back([] {
    for (int i = 0; i < 200; ++i) {
      // Opening Watch makes the open channels take the configuration again, so A's forwarding to B
      // must survive repeated reloads while messages pass through.
      GetOrxLogLib().OpenLogChannel("Watch");
      GetOrxLogLib().IsLogChannelOpen("A");
      GetOrxLogLib().GetLastErrorCode();
      GetOrxLogLib().CloseLogChannel("Watch");
    }
  });
  for (std::thread& thread : threads) thread.join();
  Lib().Deinitialize();
  for (const char* channel : {"A", "B"}) {
    // next[t] is both the index expected next from thread t and the number seen so far. One
    // missing message would make the later texts of that thread mismatch and leave its count below
    // 2000.
    std::vector<int> next(kThreads, 0);
    for (const RecordedMessage& message : Sink(channel).Messages()) {
      if (message.module == "LOG") continue;
      int t = message.module[1] - '0';
      EXPECT_EQ(message.text, "item\n" + std::string(80, '=') + "\nLogMsg-Parameter(s): i=" +
                                  std::to_string(next[t]) + ", thread=" + std::to_string(t));
      ++next[t];
    }
    EXPECT_EQ(next, std::vector<int>(kThreads, kPerThread)) << channel;
  }
}

// Senders that name their channel race Deinitialize: some wait for room (BlockSend, a small
// buffer, a long write period), one sends a message it created earlier. Each message is written
// or refused: every send done before Deinitialize began is written, and no sender's sequence
// has a gap. Several runs, each ended under load.
TEST_F(ConcurrencyTest, DeinitializeWhileSendersRunWritesOrRefusesEveryMessage) {
  constexpr int kThreads = 4;
  constexpr int kRuns = 5;
  const std::string config =
      Channel("StdLog") + Channel("T", "UseStrategyBlockSend = true\nLogWriteBufferSize = 10", "5");
  for (int run = 0; run < kRuns; ++run) {
    // SetUp resets the sinks only once per test, so each run has to empty them itself, or the
    // messages of the previous run would be counted again.
    RecordingLogAdapter::ResetAll();
    ASSERT_TRUE(Init(config));
    ASSERT_NE(Lib().OpenLogChannel("T"), nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&stop, &sent, t] {
        const std::string module = "S" + std::to_string(t);
        OrxLogMsg early(module.c_str(), "Early", LEVEL_INFO, "T");
        early << "created before";
        for (int i = 0; !stop; ++i) {
          if (t == 0) {
            QuickLog(module.c_str(), "Quick", "free", LEVEL_INFO, "T");
          } else {
            OrxLogMsg message(module.c_str(), "Named", LEVEL_INFO, "T");
            message << i;
            message.Send();
          }
          // Counted only after the send has returned, so the value never includes a send still
          // waiting for room. Refused sends are counted too, which is why the test reads the value
          // before Deinitialize.
          ++sent;
          if (i == 3) early.Send();
        }
      });
    }
    ASSERT_TRUE(Eventually([&sent] { return sent >= 5; }));
    const int sentBefore = sent;
    Lib().Deinitialize();
    // Set after Deinitialize so that senders are still at work while it runs. A sender waiting for
    // room must be let go by then, or the join below would hang.
    stop = true;
    for (std::thread& thread : threads) thread.join();
    std::vector<std::vector<int>> written(kThreads);
    int appMessages = 0;
    for (const RecordedMessage& message : Sink("T").Messages()) {
      if (message.module == "LOG") continue;
      ++appMessages;
      if (message.logCase == "Named") {
        written[message.module[1] - '0'].push_back(std::stoi(message.text));
      }
    }
    // A lower bound, not an exact number: early messages are not counted in sent, and sends that
    // finish after the value was read may still be written.
    EXPECT_GE(appMessages, sentBefore) << "run " << run;
    // Thread 0 sends a fixed text through QuickLog, so only the others carry numbers. Theirs must
    // run 0, 1, 2 and so on: 0, 1, 3 would mean that a message was lost although a later one was
    // accepted.
    for (int t = 1; t < kThreads; ++t) {
      std::vector<int> expected(written[t].size());
      for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i);
      EXPECT_EQ(written[t], expected) << "run " << run << ", thread " << t;
    }
  }
}

struct AccountingCase {
  const char* name;
  const char* strategy;
  bool mayDrop;
};

// Each strategy, and whether it may drop messages.
const AccountingCase kStrategies[] = {
    {"DelOldMsg", "UseStrategyDelOldMsg = true\n", true},
    {"BlockSend", "UseStrategyBlockSend = true\n", false},
    {"Nothing", "UseStrategyNothing = true\n", false},
};

// Makes gtest end the test names with the strategy's name instead of an index, for both suites
// that use the table.
std::string CaseName(const ::testing::TestParamInfo<AccountingCase>& info) {
  return info.param.name;
}

class ExactAccounting : public LibraryFixture,
                        public ::testing::WithParamInterface<AccountingCase> {};

// Many senders and a slow output: every message sent is either written or counted by a
// dropped-messages note, exactly once, and each sender's messages keep their order.
TEST_P(ExactAccounting, WrittenAndNotedDropsAddUpToSent) {
  constexpr int kThreads = 6;
  constexpr int kPerThread = 400;
  // The names are registered in advance so that no announcements are written. Every "LOG" message
  // in the sink must then be a drop note, which the loop below relies on when it parses the
  // number.
  ASSERT_TRUE(Init(Channel("StdLog") +
                   Channel("Slow",
                           std::string("PreRegisteredModules = T0,T1,T2,T3,T4,T5\n"
                                       "PreRegisteredCases = C\nLogWriteBufferSize = 50\n") +
                               GetParam().strategy,
                           "1")));
  Sink("Slow").SetDelayMs(1);
  OrxOutputLogChannel* channel = Lib().OpenLogChannel("Slow");
  ASSERT_NE(channel, nullptr);
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([channel, t] {
      const std::string module = "T" + std::to_string(t);
      for (int i = 0; i < kPerThread; ++i) {
        channel->QuickLog(module.c_str(), "C", std::to_string(i).c_str(), LEVEL_INFO);
      }
    });
  }
  for (std::thread& sender : senders) sender.join();
  Lib().Deinitialize();

  const std::string notePrefix = "Number of deleted logmessages: ";
  long dropped = 0;
  std::vector<int> written(kThreads, 0);
  std::vector<int> last(kThreads, -1);
  for (const RecordedMessage& message : Sink("Slow").Messages()) {
    if (message.module == "LOG") {
      ASSERT_EQ(message.text.rfind(notePrefix, 0), 0u) << message.text;
      dropped += std::stol(message.text.substr(notePrefix.size()));
      continue;
    }
    const int t = message.module[1] - '0';
    const int number = std::stoi(message.text);
    // Greater, not exactly one more, because dropped messages leave gaps: 4 after 2 passes, while
    // 2 or 1 after 2 fails. Starting at -1 lets index 0 pass.
    EXPECT_GT(number, last[t]) << "thread " << t;
    last[t] = number;
    ++written[t];
  }
  long writtenTotal = 0;
  for (int count : written) writtenTotal += count;
  EXPECT_EQ(writtenTotal + dropped, long{kThreads} * kPerThread);
  if (GetParam().mayDrop) {
    EXPECT_GT(dropped, 0);  // the output was slow enough for the strategy to act
  } else {
    EXPECT_EQ(dropped, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Strategies, ExactAccounting, ::testing::ValuesIn(kStrategies), CaseName);

class StrategyStress : public LibraryFixture,
                       public ::testing::WithParamInterface<AccountingCase> {};

// Sixteen senders, four channels, two of which forward to the other two, a small limit: every
// channel accounts for every message addressed to it (written or noted as dropped), and keeps
// each sender's order.
TEST_P(StrategyStress, SixteenSendersIntoFourForwardingChannelsLoseNothing) {
  constexpr int kThreads = 16;
  constexpr int kPerThread = 500;
  const std::vector<std::string> names{"A", "B", "C", "D"};
  std::string modules = "PreRegisteredModules = ";
  for (int t = 0; t < kThreads; ++t) modules += (t ? ",T" : "T") + std::to_string(t);
  const std::string common =
      modules + "\nPreRegisteredCases = C\nLogWriteBufferSize = 20\n" + GetParam().strategy;
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("A", common + "ForwardTo = B\n", "1") +
                   Channel("B", common, "1") + Channel("C", common + "ForwardTo = D\n", "1") +
                   Channel("D", common, "1")));
  std::vector<OrxOutputLogChannel*> channels;
  for (const std::string& name : names) channels.push_back(Lib().OpenLogChannel(name.c_str()));
  for (OrxOutputLogChannel* channel : channels) ASSERT_NE(channel, nullptr);
  // B and C open after A: their forwarding starts with the reload that follows.
  for (int source : {0, 2}) {
    ASSERT_TRUE(Eventually([&] {
      // The probe uses names registered in advance, so it adds no announcement, and it is
      // cancelled, so it does not disturb the totals.
      OrxLogMsg probe = channels[source]->CreateLogMsg("T0", "C", LEVEL_INFO);
      const bool forwarded = probe.WillBeLoggedTo(names[source + 1].c_str());
      probe.Cancel();
      return forwarded;
    }));
  }
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&channels, t] {
      const std::string module = "T" + std::to_string(t);
      for (int i = 0; i < kPerThread; ++i) {
        // Four senders per channel: threads 0, 4, 8 and 12 log to A, threads 1, 5, 9 and 13 to B,
        // and so on.
        channels[t % 4]->QuickLog(module.c_str(), "C", std::to_string(i).c_str(), LEVEL_INFO);
      }
    });
  }
  for (std::thread& sender : senders) sender.join();
  Lib().Deinitialize();

  // Senders of A reach A and B; senders of C reach C and D.
  const std::vector<long> expected{4L * kPerThread, 8L * kPerThread, 4L * kPerThread,
                                   8L * kPerThread};
  const std::string notePrefix = "Number of deleted logmessages: ";
  for (std::size_t c = 0; c < names.size(); ++c) {
    long accounted = 0;
    long dropped = 0;
    std::vector<int> last(kThreads, -1);
    for (const RecordedMessage& message : Sink(names[c]).Messages()) {
      if (message.module == "LOG") {
        ASSERT_EQ(message.text.rfind(notePrefix, 0), 0u) << message.text;
        dropped += std::stol(message.text.substr(notePrefix.size()));
        continue;
      }
      // Thread numbers reach 15, so everything after the T is parsed, not a single digit: T12
      // gives 12.
      const int t = std::stoi(message.module.substr(1));
      const int number = std::stoi(message.text);
      EXPECT_GT(number, last[t]) << names[c] << ", thread " << t;
      last[t] = number;
      ++accounted;
    }
    // A must account for 4 x 500 = 2000 messages, B for its own 2000 and the 2000 from A, so 4000.
    // Each channel notes its own drops, so a message dropped in A still has to be accounted for in
    // B.
    EXPECT_EQ(accounted + dropped, expected[c]) << names[c];
    if (!GetParam().mayDrop) {
      EXPECT_EQ(dropped, 0) << names[c];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Strategies, StrategyStress, ::testing::ValuesIn(kStrategies), CaseName);

}  // namespace
