/*
 * Checks the timer's tick arithmetic and then its schedules. CCMsgTimerPeriod and CCMsgTimerCancel
 * are sent to the timer module and take effect in its next pass; that pass sends the due messages
 * to the target module, whose queue the test then drains into the log. A manual clock moves on
 * with each pass, so sends per pass can be compared with exact lists. Only the last test lets both
 * modules run on real threads.
 */
#include <gtest/gtest.h>

#include "ManualTimerClock.h"
#include "RecordingMessage.h"
#include "engine/runtime/CCModuleTimer.h"
#include "engine/runtime/CCMsgTimerCancel.h"
#include "engine/runtime/CCMsgTimerPeriod.h"
#include "engine/runtime/CCTickTimer.h"

TEST(CCExtTickValue, AddCarriesAndComparisonLooksAtTheHighHalfFirst) {
  CCExtTickValue value(0, 0xFFFFFF00u);
  // 0xFFFFFF00 + 0x200 is 0x100000100: the low half overflows to 0x100 and carries 1 into the high
  // half.
  value.Add(0x200);
  EXPECT_EQ(value.High(), 1u);
  EXPECT_EQ(value.Low(), 0x100u);
  // The low half alone would mislead here, since 0x100 is less than 0xFFFFFFFF.
  EXPECT_TRUE(value.IsLaterThan(CCExtTickValue(0, 0xFFFFFFFFu)));
  EXPECT_FALSE(CCExtTickValue(0, 0xFFFFFFFFu).IsLaterThan(value));
  EXPECT_FALSE(value.IsLaterThan(value));
  // This amount does not fit into 32 bits, so Add() must use the upper part of its argument as
  // well as the carry.
  value.Add(5'000'000'000ull);
  EXPECT_EQ(value.Value(), 0x100000100ull + 5'000'000'000ull);
}

TEST(CCTickTimer, ExtendsTheCounterAcrossWraps) {
  // A reading lower than the previous one counts as a wrap and adds 2^32: 0xFFFFFFF0 followed by
  // 0x10 becomes 0x100000010, and 0x20 followed by 0x5 becomes 0x200000005.
  std::uint32_t counter = 0xFFFFFFF0u;
  CCTickTimer timer([&] { return counter; });
  EXPECT_EQ(timer.Update().Value(), 0xFFFFFFF0ull);
  counter = 0x10;  // wrapped
  EXPECT_EQ(timer.Update().Value(), 0x100000010ull);
  counter = 0x20;
  EXPECT_EQ(timer.Update().Value(), 0x100000020ull);
  counter = 0x5;  // wrapped again
  EXPECT_EQ(timer.Update().Value(), 0x200000005ull);
  EXPECT_EQ(timer.Current().Value(), 0x200000005ull);
}

// A timer module whose passes the test runs itself, with a clock that moves one second per
// pass, and a target module whose handler the test drains itself.
class TimerTest : public ::testing::Test {
 protected:
  explicit TimerTest(std::uint32_t firstTick = 5000) {
    auto clock = std::make_unique<ManualTimerClock>(firstTick);
    // The timer takes ownership of the clock, so this raw pointer is valid only as long as m_timer
    // exists.
    m_clock = clock.get();
    m_timer = std::make_unique<CCModuleTimer>(std::move(clock));
  }

  CCSmartPointer<CCMessage*> Keep(int id) {
    return CCSmartPointer<CCMessage*>(
        new RecordingMessage(&m_target, MsgPriorityNormal, id, m_log));
  }
  void Schedule(const CCSmartPointer<CCMessage*>& message, int seconds, bool tickBased = true) {
    // Send() only queues the request. Nothing is registered until the next Pass(), so several
    // requests can be lined up and are handled in one pass.
    ASSERT_TRUE(
        (new CCMsgTimerPeriod(m_timer.get(), message.Get(), CCDeltaTime(seconds), tickBased))
            ->Send());
  }
  void Cancel(const CCSmartPointer<CCMessage*>& message) {
    ASSERT_TRUE((new CCMsgTimerCancel(m_timer.get(), message.Get()))->Send());
  }
  // Runs one timer pass and returns the ids of the messages it sent.
  std::vector<int> Pass() {
    m_timer->GetTimerHandler().ProcessNext();
    // Counted after the timer pass but before the drain: the sent messages are still in the
    // target's queue, and what the drain adds to the log belongs to this pass.
    const size_t before = m_log.Executed().size();
    m_target.GetHandler()->DrainQueue();
    const std::vector<int> all = m_log.Executed();
    return std::vector<int>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }
  std::vector<size_t> SendsPerPass(int passes) {
    std::vector<size_t> counts;
    for (int i = 0; i < passes; ++i) counts.push_back(Pass().size());
    return counts;
  }

  MessageLog m_log;
  CCModule m_target{"TimerTarget", std::make_unique<CCMessageHandler>()};
  ManualTimerClock* m_clock;
  // Declared last and so destroyed first: the timer lets go of its messages while their log and
  // target still exist.
  std::unique_ptr<CCModuleTimer> m_timer;
};

TEST_F(TimerTest, RegistrationSendsInTheSamePassAndThenEveryPeriod) {
  auto message = Keep(1);
  Schedule(message, 2);
  // With one second per pass and a period of 2, the sends fall in passes 1, 3, 5 and 7.
  EXPECT_EQ(SendsPerPass(7), (std::vector<size_t>{1, 0, 1, 0, 1, 0, 1}));
}

TEST_F(TimerTest, TimeBasedSchedulesFollowTheClock) {
  auto message = Keep(1);
  Schedule(message, 3, false);
  EXPECT_EQ(SendsPerPass(7), (std::vector<size_t>{1, 0, 0, 1, 0, 0, 1}));
}

TEST_F(TimerTest, RegisteringAgainReplacesTheSchedule) {
  auto message = Keep(1);
  Schedule(message, 1);
  // Two registrations of one message must not add up to two sends per pass.
  Schedule(message, 1);
  EXPECT_EQ(SendsPerPass(3), (std::vector<size_t>{1, 1, 1}));
  Schedule(message, 3);
  // Registering anew sends at once and restarts the count, so the next send comes three passes
  // later and the old period of 1 leaves no trace.
  EXPECT_EQ(SendsPerPass(4), (std::vector<size_t>{1, 0, 0, 1}));
  EXPECT_EQ(m_timer->GetTimerHandler().RegisteredCount(), 1u);
}

TEST_F(TimerTest, CancelStopsTheSendsAndCancellingTwiceIsHarmless) {
  auto message = Keep(1);
  Schedule(message, 1);
  EXPECT_EQ(SendsPerPass(2), (std::vector<size_t>{1, 1}));
  Cancel(message);
  Cancel(message);
  EXPECT_EQ(SendsPerPass(3), (std::vector<size_t>{0, 0, 0}));
  EXPECT_EQ(m_timer->GetTimerHandler().RegisteredCount(), 0u);
  // The payload is null again once the schedule is gone, both after a cancel and after a schedule
  // that was dropped by itself.
  EXPECT_EQ(message->GetPayload(), nullptr);
}

TEST_F(TimerTest, MessagesDueTogetherGoOutInRegistrationOrder) {
  auto first = Keep(1);
  auto second = Keep(2);
  auto third = Keep(3);
  // Registered in an order that differs from the ids, so the result cannot come from sorting by
  // id.
  Schedule(second, 1);
  Schedule(first, 1);
  Schedule(third, 1);
  EXPECT_EQ(Pass(), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(Pass(), (std::vector<int>{2, 1, 3}));
}

TEST_F(TimerTest, PeriodBelowOneSendsOnceAndDropsTheSchedule) {
  auto message = Keep(1);
  Schedule(message, 0);
  EXPECT_EQ(SendsPerPass(3), (std::vector<size_t>{1, 0, 0}));
  EXPECT_EQ(m_timer->GetTimerHandler().RegisteredCount(), 0u);
  EXPECT_EQ(message->GetPayload(), nullptr);
}

TEST_F(TimerTest, APassThatFallsBehindSendsOncePerMissedPeriod) {
  auto message = Keep(1);
  Schedule(message, 1);
  // The pause after the first pass lasts 3.5 seconds. The periods ending at 1, 2 and 3 seconds are
  // made up in the second pass, and the third pass, at 4.5 seconds, sends for second 4.
  m_clock->StretchNextPause(3500);
  EXPECT_EQ(SendsPerPass(3), (std::vector<size_t>{1, 3, 1}));
}

TEST_F(TimerTest, HeldMessageSentThreeTimesIsDeletedOnlyWhenTheTimerLetsGo) {
  CCMessage* message = new RecordingMessage(&m_target, MsgPriorityNormal, 9, m_log);
  Schedule(CCSmartPointer<CCMessage*>(message), 1);  // the timer is now its only holder
  EXPECT_EQ(SendsPerPass(3), (std::vector<size_t>{1, 1, 1}));
  EXPECT_EQ(m_log.deleted.load(), 0);
  m_timer.reset();
  EXPECT_EQ(m_log.deleted.load(), 1);
  EXPECT_EQ(m_log.Executed(), (std::vector<int>{9, 9, 9}));
}

class TimerAtWrapTest : public TimerTest {
 protected:
  // The counter starts 2.5 seconds below its maximum, so it wraps within the eight passes of the
  // test.
  TimerAtWrapTest() : TimerTest(0xFFFFFFFFu - 2500) {}
};

TEST_F(TimerAtWrapTest, TickCounterWrapCausesNeitherPauseNorBurst) {
  auto message = Keep(1);
  Schedule(message, 1);
  EXPECT_EQ(SendsPerPass(8), std::vector<size_t>(8, 1));
}

TEST(CCModuleTimer, ThreadSendsRegisteredMessagesAndStops) {
  MessageLog log;
  CCModule target("ThreadedTimerTarget", std::make_unique<CCMessageHandler>());
  CCModuleTimer timer(
      std::make_unique<ManualTimerClock>(0, 1'000'000, std::chrono::milliseconds(1)));
  CCSmartPointer<CCMessage*> message(new RecordingMessage(&target, MsgPriorityNormal, 1, log));
  target.GetHandler()->Start("target");
  timer.GetHandler()->Start(timer.GetName());
  (new CCMsgTimerPeriod(&timer, message.Get(), CCDeltaTime(1), true))->Send();
  while (log.Executed().size() < 5) std::this_thread::yield();
  (new CCMsgTimerCancel(&timer, message.Get()))->Send();
  // The timer stops before its target, so that nothing it sends can reach the target after that
  // one has been drained.
  timer.GetHandler()->Stop();
  target.GetHandler()->Stop();
  const size_t sent = log.Executed().size();
  // How many sends happen before the cancel takes effect depends on timing, so only the lower
  // limit is checked.
  EXPECT_GE(sent, 5u);
  EXPECT_EQ(timer.GetTimerHandler().RegisteredCount(), 0u);
  message.Reset();
  EXPECT_EQ(log.deleted.load(), 1);
}
