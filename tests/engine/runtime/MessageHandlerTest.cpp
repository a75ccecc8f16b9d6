/*
 * Drives handlers that own a real thread and checks what that thread ran, in what order, and how
 * many messages were deleted. Messages go out through Send() to the module's handler, which queues
 * them; the handler's thread executes them and writes the ids into a MessageLog shared with the
 * test thread. Tests call Stop() before they check the results, because it returns only after the
 * queue has been worked off. Later tests replace the thread with one that cannot be created, or
 * start several handlers at once.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <thread>

#include "RecordingMessage.h"
#include "engine/runtime/CCModule.h"

namespace {

// Runs a function on the handler's thread when executed.
class CallMessage : public CCMessage {
 public:
  // The callable usually captures locals of the test by reference, so the handler has to be
  // stopped before those locals go out of scope.
  CallMessage(CCModule* target, std::function<void()> call)
      : CCMessage(target, MsgPriorityNormal), m_call(std::move(call)) {}
  void Execute() override { m_call(); }

 private:
  std::function<void()> m_call;
};

class HandlerThreadTest : public ::testing::Test {
 protected:
  RecordingMessage* Message(CCMessagePriority priority, int id) {
    return new RecordingMessage(&m_module, priority, id, m_log);
  }

  // Declared before m_module and therefore destroyed after it: a message deleted together with the
  // module still counts itself in this log.
  MessageLog m_log;
  CCModule m_module{"HandlerThreadTest", std::make_unique<CCMessageHandler>()};
  CCMessageHandler& m_handler = *m_module.GetHandler();
};

}  // namespace

TEST_F(HandlerThreadTest, MessagesPostedBeforeStartRunByPriority) {
  // Nothing runs before Start(), so all three messages are waiting when the thread takes its first
  // one. They are sent as 2, 0, 3 and must come out as 0, 2, 3.
  ASSERT_TRUE(Message(MsgPriorityNormal, 2)->Send());
  ASSERT_TRUE(Message(MsgPriorityHighest, 0)->Send());
  ASSERT_TRUE(Message(MsgPriorityLow, 3)->Send());
  m_handler.Start("prio");
  m_handler.Stop();
  EXPECT_EQ(m_log.Executed(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(m_log.deleted.load(), 3);
}

TEST_F(HandlerThreadTest, StopExecutesEverythingQueuedBeforeReturning) {
  m_handler.Start("drain");
  // The first message keeps the handler's thread spinning until release is set. It has normal
  // priority and is posted first, so none of the 50 messages behind it, normal or low, can
  // overtake it.
  std::atomic<bool> release{false};
  (new CallMessage(&m_module, [&] {
    while (!release.load()) std::this_thread::yield();
  }))->Send();
  for (int id = 0; id < 50; ++id) Message(id % 2 ? MsgPriorityLow : MsgPriorityNormal, id)->Send();
  // Stop() needs a thread of its own: it waits for the spinning message, and only this thread can
  // let that message finish. Whether release is set before or after Stop() begins is left open;
  // all 50 ids must be logged either way.
  std::thread stopper([&] { m_handler.Stop(); });
  release = true;
  stopper.join();
  EXPECT_EQ(m_log.Executed().size(), 50u);
  EXPECT_FALSE(m_handler.IsRunning());
  EXPECT_TRUE(m_handler.IsStopped());
}

TEST_F(HandlerThreadTest, HeldMessageRunsOncePerSendAndIsDeletedByItsLastHolder) {
  // This reference is what keeps the message alive between sends. Without it the message would be
  // deleted once its first execution let go of it, and the next Send() would use a dead object.
  CCSmartPointer<CCMessage*> kept(Message(MsgPriorityNormal, 7));
  m_handler.Start("kept");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(kept->Send());
  m_handler.Stop();
  EXPECT_EQ(m_log.Executed(), (std::vector<int>{7, 7, 7}));
  EXPECT_EQ(m_log.deleted.load(), 0);
  kept.Reset();
  EXPECT_EQ(m_log.deleted.load(), 1);
}

TEST_F(HandlerThreadTest, MessagesPostedWhileStoppedRunAfterARestart) {
  m_handler.Start("first");
  m_handler.Stop();
  // Sending to a stopped handler only queues the message. It stays there until the second Start(),
  // so the log is still empty at the first check.
  Message(MsgPriorityNormal, 1)->Send();
  EXPECT_TRUE(m_log.Executed().empty());
  m_handler.Start("second");
  m_handler.Stop();
  EXPECT_EQ(m_log.Executed(), std::vector<int>{1});
}

TEST_F(HandlerThreadTest, StopWithoutStartReturns) {
  // With no thread to join, Stop() has to return at once instead of waiting for an end that never
  // comes.
  m_handler.Stop();
  EXPECT_FALSE(m_handler.IsRunning());
}

TEST_F(HandlerThreadTest, ConcurrentSendersKeepTheirOwnOrder) {
  m_handler.Start("senders");
  constexpr int kSenders = 4;
  constexpr int kEach = 500;
  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s) {
    senders.emplace_back([&, s] {
      // The id encodes the sender: message 7 of sender 2 is 2 * 500 + 7 = 1007, and 1007 / 500
      // gives 2 again in the check below.
      for (int i = 0; i < kEach; ++i) Message(MsgPriorityNormal, s * kEach + i)->Send();
    });
  }
  for (auto& sender : senders) sender.join();
  m_handler.Stop();
  const std::vector<int> executed = m_log.Executed();
  ASSERT_EQ(executed.size(), static_cast<size_t>(kSenders * kEach));
  // Starts at -1 so that id 0 passes the "greater than" check. Only the order within one sender is
  // checked; the senders may interleave freely.
  std::vector<int> last(kSenders, -1);
  for (int id : executed) {
    EXPECT_GT(id, last[id / kEach]);
    last[id / kEach] = id;
  }
  EXPECT_EQ(m_log.deleted.load(), kSenders * kEach);
}

TEST_F(HandlerThreadTest, ThreadCarriesItsNameAndPriority) {
  // Linux keeps 15 characters of a thread name plus the terminating null, so this 17-character
  // name is expected back without its last two letters.
  m_handler.Start("HandlerNameIsLong");
  ASSERT_TRUE(m_handler.SetPriority(0));
  std::string name;
  int nice = 0;
  (new CallMessage(&m_module, [&] {
    // Both queries concern the calling thread, so they must run inside the message. The test reads
    // name and nice only after Stop(), when the handler's thread no longer writes them.
    char buffer[32] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    name = buffer;
    nice = getpriority(PRIO_PROCESS, 0);
  }))->Send();
  m_handler.Stop();
  EXPECT_EQ(name, "HandlerNameIsLo");
  EXPECT_EQ(nice, 19) << "idle maps to the weakest nice value";
}

// A value given to SetPriority() and the value GetPriority() reports afterwards. The two can
// differ because values are mapped to levels: 81 reads back as 90, 80 as 70.
struct PriorityCase {
  int set;
  int reported;
};

class ThreadPriorityTest : public ::testing::TestWithParam<PriorityCase> {};

// A level belongs to a running thread. Before Start() setting one fails, and both before Start()
// and after Stop() the reported value is 50.
TEST_P(ThreadPriorityTest, ReportsTheLevelOfTheValueSet) {
  CCMessageHandler handler;
  EXPECT_FALSE(handler.SetPriority(GetParam().set)) << "no thread yet";
  EXPECT_EQ(handler.GetPriority(), 50);
  handler.Start("priority");
  EXPECT_TRUE(handler.SetPriority(GetParam().set));
  EXPECT_EQ(handler.GetPriority(), GetParam().reported);
  handler.Stop();
  EXPECT_EQ(handler.GetPriority(), 50);
}

// The cases sit at the edges of the levels: 81 and 80 fall on different sides, 101 drops to 90
// although 100 stays 100, and -5 gives 50 while 0 stays 0.
INSTANTIATE_TEST_SUITE_P(Scale, ThreadPriorityTest,
                         ::testing::Values(PriorityCase{100, 100}, PriorityCase{90, 90},
                                           PriorityCase{101, 90}, PriorityCase{81, 90},
                                           PriorityCase{80, 70}, PriorityCase{60, 50},
                                           PriorityCase{40, 30}, PriorityCase{20, 10},
                                           PriorityCase{1, 10}, PriorityCase{0, 0},
                                           PriorityCase{-5, 50}));

namespace {

// Create() drops the function it is given without running it, so no thread ever exists and Join()
// has nothing to wait for.
class FailingThreadAdapter : public CCThreadAdapter {
 public:
  bool Create(const char*, std::function<void()>) override { return false; }
  void Join() override {}
  int GetPriority() const override { return 50; }
  bool SetPriority(int) override { return false; }
};

class UncreatableHandler : public CCMessageHandler {
 public:
  UncreatableHandler() : CCMessageHandler(std::make_unique<FailingThreadAdapter>()) {}
};

}  // namespace

TEST(CCThread, StopOfAThreadThatCouldNotBeCreatedReturns) {
  CCModule module("Uncreatable", std::make_unique<UncreatableHandler>());
  MessageLog log;
  (new RecordingMessage(&module, MsgPriorityNormal, 1, log))->Send();
  ::testing::internal::CaptureStderr();
  module.GetHandler()->Start("never");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "cannot create thread\n");
  // The handler counts as running from Start() until Stop(), even though creating the thread
  // failed. Callers cannot take IsRunning() as proof that messages are being executed.
  EXPECT_TRUE(module.GetHandler()->IsRunning());
  module.GetHandler()->Stop();
  EXPECT_FALSE(module.GetHandler()->IsRunning());
  EXPECT_TRUE(log.Executed().empty());
}

TEST(CCThread, StartsAreSerialisedAndEachThreadRunsItsOwnObject) {
  constexpr int kHandlers = 8;
  // Declared before modules, so it outlives them and the messages that their threads still execute
  // during shutdown.
  MessageLog log;
  std::vector<std::unique_ptr<CCModule>> modules;
  for (int i = 0; i < kHandlers; ++i) {
    modules.push_back(std::make_unique<CCModule>(("Serial" + std::to_string(i)).c_str(),
                                                 std::make_unique<CCMessageHandler>()));
  }
  std::vector<std::thread> starters;
  for (auto& module : modules) {
    // The lambda refers to an element of modules, so the vector must not change until all starters
    // are joined.
    starters.emplace_back([&module] { module->GetHandler()->Start(module->GetName()); });
  }
  for (auto& starter : starters) starter.join();
  for (int i = 0; i < kHandlers; ++i) {
    (new RecordingMessage(modules[i].get(), MsgPriorityNormal, i, log))->Send();
  }
  modules.clear();  // each module stops its thread, which executes its message first
  EXPECT_EQ(log.Executed().size(), static_cast<size_t>(kHandlers));
  EXPECT_EQ(log.deleted.load(), kHandlers);
}
