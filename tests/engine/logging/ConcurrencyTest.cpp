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
      GetOrxLogLib().OpenLogChannel("Watch");
      GetOrxLogLib().IsLogChannelOpen("A");
      GetOrxLogLib().GetLastErrorCode();
      GetOrxLogLib().CloseLogChannel("Watch");
    }
  });
  for (std::thread& thread : threads) thread.join();
  Lib().Deinitialize();
  for (const char* channel : {"A", "B"}) {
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

}  // namespace
