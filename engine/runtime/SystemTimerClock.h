#pragma once

#include <condition_variable>
#include <mutex>

#include "engine/runtime/TimerClock.h"

// The system's clocks: the real-time clock and the platform's monotonic millisecond counter.
class SystemTimerClock : public TimerClock {
 public:
  CCTime CurrentTime() override;
  std::uint32_t TickCount() override;
  void Pause(std::uint32_t milliseconds) override;
  void Interrupt() override;

 private:
  std::mutex m_mutex;
  std::condition_variable m_interrupted;
  bool m_interrupt = false;
};
