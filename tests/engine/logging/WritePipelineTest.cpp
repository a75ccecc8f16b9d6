#include <atomic>
#include <thread>

#include "engine/logging/LibraryFixture.h"

namespace {

using WritePipelineTest = LibraryFixture;

// Names known in advance, so that no notice takes room in the pending list.
const std::string kKnownNames = "PreRegisteredModules = M\nPreRegisteredCases = C\n";

void SendNumbered(OrxOutputLogChannel& channel, int first, int last) {
  for (int i = first; i <= last; ++i) {
    channel.QuickLog("M", "C", ("m" + std::to_string(i)).c_str(), LEVEL_INFO);
  }
}

// Sends messages 1 and 2 from a thread of its own, for a channel whose full list blocks it.
struct BlockedSender {
  explicit BlockedSender(OrxOutputLogChannel& channel)
      : thread([this, &channel] {
          SendNumbered(channel, 1, 2);
          done = true;
        }) {}
  std::atomic<bool> done{false};
  std::thread thread;
};

std::vector<std::string> Numbered(int first, int last) {
  std::vector<std::string> texts;
  for (int i = first; i <= last; ++i) texts.push_back("m" + std::to_string(i));
  return texts;
}

class DropOldest : public LibraryFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(DropOldest, NotesTheDroppedCountBeforeTheNewestMessages) {
  ASSERT_TRUE(Init(Channel("StdLog") +
                   Channel("Ch", kKnownNames + "LogWriteBufferSize = 3\n" + GetParam())));
  // A failing output leaves the list as the senders fill it, whenever a write comes.
  Sink("Ch").SetFailing(true);
  OrxOutputLogChannel* channel = Lib().OpenLogChannel("Ch");
  ASSERT_NE(channel, nullptr);
  SendNumbered(*channel, 1, 5);
  Sink("Ch").SetFailing(false);
  ASSERT_TRUE(Lib().CloseLogChannel("Ch"));
  std::vector<RecordedMessage> written = Sink("Ch").Messages();
  ASSERT_EQ(written.size(), 4u);
  EXPECT_EQ(written[0].text, "Number of deleted logmessages: 2.");
  EXPECT_EQ(written[0].module, "LOG");
  EXPECT_EQ(written[0].logCase, "DELETED LOGMSGS");
  EXPECT_EQ(written[0].level, LEVEL_WARNING);
  EXPECT_EQ(Sink("Ch").Texts(),
            (std::vector<std::string>{"Number of deleted logmessages: 2.", "m3", "m4", "m5"}));
}

INSTANTIATE_TEST_SUITE_P(Strategies, DropOldest,
                         ::testing::Values("UseStrategyDelOldMsg = true",
                                           "UseStrategyDelOldMsg = true\n"
                                           "UseStrategyBlockSend = true"));

TEST_F(WritePipelineTest, WithoutStrategyEveryMessageIsKept) {
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("Ch", kKnownNames)));
  OrxOutputLogChannel* channel = Lib().OpenLogChannel("Ch");
  ASSERT_NE(channel, nullptr);
  SendNumbered(*channel, 1, 20000);
  ASSERT_TRUE(Lib().CloseLogChannel("Ch"));
  EXPECT_EQ(Sink("Ch").Texts(), Numbered(1, 20000));
}

// Without a strategy, every limit's worth of messages within one period is written at once
// instead of waiting for the period (an hour here); a failing output is retried once per
// limit's worth, not for every message.
TEST_F(WritePipelineTest, WithoutStrategyEachFullLimitIsWrittenBeforeThePeriodEnds) {
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("Ch", kKnownNames + "LogWriteBufferSize = 5")));
  OrxOutputLogChannel* channel = Lib().OpenLogChannel("Ch");
  ASSERT_NE(channel, nullptr);
  // The period's first write comes when the timer thread takes up the channel's period, up to a
  // timer pass later; it goes by first, so that every later write is one of the limit's.
  ASSERT_TRUE(Eventually([&] { return Sink("Ch").WriteBatchCount() == 1; }));
  SendNumbered(*channel, 1, 5);
  ASSERT_TRUE(Sink("Ch").WaitForCount(5, 5000));

  Sink("Ch").SetFailing(true);
  SendNumbered(*channel, 6, 10);
  ASSERT_TRUE(Eventually([&] { return Sink("Ch").WriteBatchCount() == 3; }));
  SendNumbered(*channel, 11, 14);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Sink("Ch").WriteBatchCount(), 3u);

  Sink("Ch").SetFailing(false);
  ASSERT_TRUE(Lib().CloseLogChannel("Ch"));
  EXPECT_EQ(Sink("Ch").Texts(), Numbered(1, 14));
}

TEST_F(WritePipelineTest, BlockedSenderGoesOnAsTheWriterMakesRoom) {
  ASSERT_TRUE(
      Init(Channel("StdLog") +
           Channel("Ch", kKnownNames + "LogWriteBufferSize = 2\nUseStrategyBlockSend = 1", "0")));
  OrxOutputLogChannel* channel = Lib().OpenLogChannel("Ch");
  ASSERT_NE(channel, nullptr);
  Sink("Ch").SetDelayMs(20);
  SendNumbered(*channel, 1, 6);
  // At most two wait in the list and one is being written when the last send returns.
  EXPECT_GE(Sink("Ch").Count(), 3u);
  ASSERT_TRUE(Sink("Ch").WaitForCount(6, 5000));
  EXPECT_EQ(Sink("Ch").Texts(), Numbered(1, 6));
}

// A sender waiting for room in one channel holds up nobody who sends to another.
TEST_F(WritePipelineTest, FullBlockingChannelStallsOnlyItsOwnSenders) {
  ASSERT_TRUE(
      Init(Channel("StdLog") +
           Channel("Stuck", kKnownNames + "LogWriteBufferSize = 1\nUseStrategyBlockSend = 1") +
           Channel("Free", kKnownNames)));
  // A failing output makes no room.
  Sink("Stuck").SetFailing(true);
  OrxOutputLogChannel* stuck = Lib().OpenLogChannel("Stuck");
  OrxOutputLogChannel* free = Lib().OpenLogChannel("Free");
  ASSERT_NE(stuck, nullptr);
  ASSERT_NE(free, nullptr);
  BlockedSender waiting(*stuck);
  // The sender of the second message waits once the early write it asked for has failed.
  Eventually([&] { return Sink("Stuck").WriteBatchCount() >= 2; });
  std::atomic<bool> freeDone{false};
  std::thread other([&] {
    SendNumbered(*free, 1, 100);
    freeDone = true;
  });
  EXPECT_TRUE(Eventually([&] { return freeDone.load(); }));
  EXPECT_FALSE(waiting.done.load());
  ASSERT_TRUE(Lib().CloseLogChannel("Stuck"));
  other.join();
  waiting.thread.join();
  ASSERT_TRUE(Lib().CloseLogChannel("Free"));
  EXPECT_EQ(Sink("Free").Texts(), Numbered(1, 100));
}

class WritesAtTheLimit : public LibraryFixture,
                         public ::testing::WithParamInterface<const char*> {};

// A list that reaches its limit wakes the channel's thread long before its period (an hour)
// ends; on an output that keeps up, the strategy then neither drops nor holds anyone for long.
TEST_P(WritesAtTheLimit, AHealthyOutputLosesNothingAndWritesBeforeThePeriod) {
  constexpr int kLimit = 50;
  ASSERT_TRUE(Init(Channel("StdLog") +
                   Channel("Ch", kKnownNames + "LogWriteBufferSize = " + std::to_string(kLimit) +
                                     "\n" + GetParam())));
  OrxOutputLogChannel* channel = Lib().OpenLogChannel("Ch");
  ASSERT_NE(channel, nullptr);
  // The period's first write goes by first, so that the channel's thread is idle at the limit.
  ASSERT_TRUE(Eventually([&] { return Sink("Ch").WriteBatchCount() == 1; }));
  std::atomic<bool> sent{false};
  std::thread sender([&] {
    SendNumbered(*channel, 1, 2 * kLimit);
    sent = true;
  });
  EXPECT_TRUE(Sink("Ch").WaitForCount(kLimit, 5000));
  EXPECT_TRUE(Eventually([&] { return sent.load(); }));
  ASSERT_TRUE(Lib().CloseLogChannel("Ch"));
  sender.join();
  EXPECT_EQ(Sink("Ch").Texts(), Numbered(1, 2 * kLimit));
}

INSTANTIATE_TEST_SUITE_P(Strategies, WritesAtTheLimit,
                         ::testing::Values("UseStrategyDelOldMsg = true",
                                           "UseStrategyBlockSend = true"));

TEST_F(WritePipelineTest, ReconfigurationReleasesABlockedSender) {
  std::string blocking = kKnownNames + "LogWriteBufferSize = 1\nUseStrategyBlockSend = true";
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("Ch", blocking) + Channel("Other")));
  // A failing output makes no room: only the reconfiguration can release the sender.
  Sink("Ch").SetFailing(true);
  OrxOutputLogChannel* channel = Lib().OpenLogChannel("Ch");
  ASSERT_NE(channel, nullptr);
  BlockedSender sender(*channel);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(sender.done.load());
  // A key left out of the file would keep its value: reading merges.
  WriteConfig(Channel("StdLog") +
              Channel("Ch", kKnownNames + "LogWriteBufferSize = 1\nUseStrategyBlockSend = false") +
              Channel("Other"));
  ASSERT_NE(Lib().OpenLogChannel("Other"), nullptr);
  EXPECT_TRUE(Eventually([&] { return sender.done.load(); }));
  sender.thread.join();
  Sink("Ch").SetFailing(false);
  ASSERT_TRUE(Lib().CloseLogChannel("Ch"));
  EXPECT_EQ(Sink("Ch").Texts(), Numbered(1, 2));
}

TEST_F(WritePipelineTest, ClosingTheChannelReleasesABlockedSender) {
  ASSERT_TRUE(
      Init(Channel("StdLog") +
           Channel("Ch", kKnownNames + "LogWriteBufferSize = 1\nUseStrategyBlockSend = 1")));
  Sink("Ch").SetFailing(true);
  OrxOutputLogChannel* channel = Lib().OpenLogChannel("Ch");
  ASSERT_NE(channel, nullptr);
  BlockedSender sender(*channel);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(sender.done.load());
  ASSERT_TRUE(Lib().CloseLogChannel("Ch"));
  EXPECT_TRUE(Eventually([&] { return sender.done.load(); }));
  sender.thread.join();
}

TEST_F(WritePipelineTest, ChannelThreadNeverWaitsForRoomOnlyItCanMake) {
  std::string blocking = kKnownNames + "LogWriteBufferSize = 1\nUseStrategyBlockSend = true";
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("Ch", blocking, "0") + Channel("Other")));
  OrxOutputLogChannel* channel = Lib().OpenLogChannel("Ch");
  ASSERT_NE(channel, nullptr);
  // A failing output keeps the list full.
  Sink("Ch").SetFailing(true);
  SendNumbered(*channel, 1, 1);
  ASSERT_TRUE(Eventually([&] { return Sink("Ch").WriteBatchCount() >= 1; }));
  WriteConfig(Channel("StdLog") + Channel("Ch", blocking + "\nPreRegisteredModules = M, New", "0") +
              Channel("Other"));
  ASSERT_NE(Lib().OpenLogChannel("Other"), nullptr);
  // The reconfiguration queues a notice into the full list on the channel's own thread; only
  // a thread that went on from there asks for another write.
  ASSERT_TRUE(Eventually([&] { return Sink("Ch").WriteBatchCount() >= 2; }));
  Sink("Ch").SetFailing(false);
  ASSERT_TRUE(Lib().CloseLogChannel("Ch"));
  EXPECT_EQ(Sink("Ch").Texts(),
            (std::vector<std::string>{"m1", "Module 'New' (2) registered online."}));
}

TEST_F(WritePipelineTest, ZeroPeriodWritesAtOnceAndZeroLimitStillAdmits) {
  ASSERT_TRUE(
      Init(Channel("StdLog") +
           Channel("Ch", kKnownNames + "LogWriteBufferSize = 0\nUseStrategyBlockSend = 1", "0")));
  OrxOutputLogChannel* channel = Lib().OpenLogChannel("Ch");
  ASSERT_NE(channel, nullptr);
  SendNumbered(*channel, 1, 3);
  ASSERT_TRUE(Sink("Ch").WaitForCount(3, 5000));
  EXPECT_EQ(Sink("Ch").Texts(), Numbered(1, 3));
  EXPECT_TRUE(channel->IsOpen());
}

TEST_F(WritePipelineTest, PeriodicWriteRunsWhileTheChannelIsOpen) {
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("Ch", kKnownNames, "1")));
  OrxOutputLogChannel* channel = Lib().OpenLogChannel("Ch");
  ASSERT_NE(channel, nullptr);
  SendNumbered(*channel, 1, 2);
  EXPECT_TRUE(Sink("Ch").WaitForCount(2, 5000));
  EXPECT_EQ(Sink("Ch").Texts(), Numbered(1, 2));
}

TEST_F(WritePipelineTest, FailedWriteKeepsTheMessageFirstForTheNextWrite) {
  ASSERT_TRUE(Init(Channel("StdLog") + Channel("Ch", kKnownNames, "0")));
  OrxOutputLogChannel* channel = Lib().OpenLogChannel("Ch");
  ASSERT_NE(channel, nullptr);
  Sink("Ch").SetFailing(true);
  SendNumbered(*channel, 1, 2);
  ASSERT_TRUE(Eventually([&] { return Sink("Ch").WriteBatchCount() >= 1; }));
  EXPECT_EQ(Sink("Ch").Count(), 0u);
  Sink("Ch").SetFailing(false);
  SendNumbered(*channel, 3, 3);
  ASSERT_TRUE(Lib().CloseLogChannel("Ch"));
  EXPECT_EQ(Sink("Ch").Texts(), Numbered(1, 3));
}

}  // namespace
