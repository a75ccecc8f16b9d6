/*
 * Compares and advances due values on the scale the schedule uses, time or ticks.
 */
#include "engine/runtime/CCTimerSupport.h"

bool CCTimerSupport::IsDue(const CCTime& now, const CCExtTickValue& tick) const {
  // Equality counts as due, so a schedule whose first value is the present is due at once.
  return m_tickBased ? !m_nextTick.IsLaterThan(tick) : m_nextTime <= now;
}

bool CCTimerSupport::IsLaterThan(const CCTimerSupport& other) const {
  return m_tickBased ? m_nextTick.IsLaterThan(other.m_nextTick) : m_nextTime > other.m_nextTime;
}

bool CCTimerSupportPeriod::AdvanceTime() {
  if (m_period.Seconds() < 1) return false;
  m_nextTime += m_period;
  return true;
}

bool CCTimerSupportPeriod::AdvanceTick() {
  if (m_period.Seconds() < 1) return false;
  // The cast makes the multiplication 64-bit; a period of 5 seconds adds 5000 ticks.
  m_nextTick.Add(static_cast<std::uint64_t>(m_period.Seconds()) * 1000u);
  return true;
}
