/*
 * Supplies real time and ticks, and a timed wait that another thread can cut short.
 */
#include "engine/runtime/SystemTimerClock.h"

#include <chrono>

#include "engine/platform/TickCounter.h"

CCTime SystemTimerClock::CurrentTime() {
  return CCTime();
}

std::uint32_t SystemTimerClock::TickCount() {
  return orx::platform::TickCount32();
}

void SystemTimerClock::Pause(std::uint32_t milliseconds) {
  std::unique_lock guard(m_mutex);
  m_interrupted.wait_for(guard, std::chrono::milliseconds(milliseconds),
                         [this] { return m_interrupt; });
  // Clearing the flag uses up the request, so one interrupt ends at most one pause.
  m_interrupt = false;
}

void SystemTimerClock::Interrupt() {
  {
    std::lock_guard guard(m_mutex);
    m_interrupt = true;
  }
  m_interrupted.notify_all();
}
