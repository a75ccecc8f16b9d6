#pragma once

#include <memory>

#include "engine/runtime/CCMessageHandler.h"
#include "engine/runtime/CCTickTimer.h"
#include "engine/runtime/CCTimerQueue.h"
#include "engine/runtime/TimerClock.h"

// The handler of the timer module: its thread passes about once a second, executes the queued
// registrations and cancellations, then sends every registered message that is due to its own
// target (the timer never executes them itself) and moves its schedule on. A thread that fell
// several periods behind sends a message once for every period it missed.
//
// The timer queues are touched only on the timer thread; other threads reach them only
// through CCMsgTimerPeriod and CCMsgTimerCancel.
class CCMessageHandlerTimer : public CCMessageHandler {
 public:
  // clock: the clocks and pause to use; the system's when null.
  explicit CCMessageHandlerTimer(std::unique_ptr<TimerClock> clock = nullptr);
  // Stops the thread, then releases every message still registered.
  ~CCMessageHandlerTimer() override;

  // Also ends the pause between passes, so that Stop does not wait for it.
  void WakeUp() override;
  // One pass: queued requests, clock readings, due messages, pause of 1000 ms.
  void ProcessNext() override;

  // Registers a message with a schedule, replacing (and deleting) any schedule it had; with no
  // schedule the message is only unregistered. Timer thread only.
  void Register(CCMessage* message, std::unique_ptr<CCTimerSupport> schedule);
  void Unregister(CCMessage* message) { Register(message, nullptr); }

  // Fresh readings of the clocks, also stored as the handler's current values. Timer thread only.
  CCTime ReadTime();
  const CCExtTickValue& ReadTick();

  // The number of registered messages. Timer thread only (or while no thread runs).
  std::size_t RegisteredCount() const { return m_timeQueue.Count() + m_tickQueue.Count(); }

  static constexpr std::uint32_t kPassPause = 1000;

 private:
  void Fire(CCTimerQueue& queue);

  CCTimerQueue m_timeQueue{false};
  CCTimerQueue m_tickQueue{true};
  std::unique_ptr<TimerClock> m_clock;
  CCTickTimer m_tickTimer;
  CCTime m_currentTime{0};
};
