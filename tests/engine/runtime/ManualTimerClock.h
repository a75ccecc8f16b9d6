#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "engine/runtime/TimerClock.h"

// A timer clock that moves only when the timer pauses: each pause advances the tick counter
// (wrapping at 32 bits) and the time by the length of the pause, or by an overridden step.
// With a real delay it lets a started timer thread run quickly but not in a tight loop.
class ManualTimerClock : public TimerClock {
 public:
  explicit ManualTimerClock(std::uint32_t firstTick = 0, std::int64_t firstSecond = 1'000'000,
                            std::chrono::milliseconds realDelay = std::chrono::milliseconds(0))
      : m_tick(firstTick), m_millis(firstSecond * 1000), m_realDelay(realDelay) {}

  CCTime CurrentTime() override { return CCTime(m_millis.load() / 1000); }
  std::uint32_t TickCount() override { return m_tick.load(); }
  void Pause(std::uint32_t milliseconds) override {
    const std::uint32_t step = m_nextStep.exchange(0);
    Advance(step ? step : milliseconds);
    if (m_realDelay.count() > 0) std::this_thread::sleep_for(m_realDelay);
  }
  void Interrupt() override {}

  void Advance(std::uint32_t milliseconds) {
    m_tick += milliseconds;
    m_millis += milliseconds;
  }
  // Makes the next pause last this long instead (a pass that falls behind).
  void StretchNextPause(std::uint32_t milliseconds) { m_nextStep = milliseconds; }

 private:
  std::atomic<std::uint32_t> m_tick;
  std::atomic<std::int64_t> m_millis;
  std::atomic<std::uint32_t> m_nextStep{0};
  std::chrono::milliseconds m_realDelay;
};
