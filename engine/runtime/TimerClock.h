#pragma once

#include <cstdint>

#include "engine/time/CCTime.h"

// The clocks of the timer thread and the pause between its passes. SystemTimerClock is the
// real one; tests substitute a clock that moves only when told, so that passes run at once.
class TimerClock {
 public:
  virtual ~TimerClock() = default;

  // The current time (time-based schedules).
  virtual CCTime CurrentTime() = 0;
  // A wrapping 32-bit millisecond counter (tick-based schedules).
  virtual std::uint32_t TickCount() = 0;
  // Waits between two passes; returns early once Interrupt has been called. Called on the timer
  // thread only.
  virtual void Pause(std::uint32_t milliseconds) = 0;
  // Ends the current or the next Pause at once. Any thread.
  virtual void Interrupt() = 0;
};
