/*
 * Turns successive 32-bit readings into a 64-bit tick value.
 */
#include "engine/runtime/CCTickTimer.h"

#include "engine/platform/TickCounter.h"

CCTickTimer::CCTickTimer(Counter counter)
    : m_counter(counter ? std::move(counter) : Counter(&orx::platform::TickCount32)) {}

const CCExtTickValue& CCTickTimer::Update() {
  const std::uint32_t reading = m_counter();
  // With low at 4294967290, a reading of 5 raises high from 0 to 1; an equal reading leaves it
  // unchanged.
  const std::uint32_t high = reading < m_value.Low() ? m_value.High() + 1 : m_value.High();
  m_value = CCExtTickValue(high, reading);
  return m_value;
}
