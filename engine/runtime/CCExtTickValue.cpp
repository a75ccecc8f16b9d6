/*
 * Carries and compares across the two 32-bit halves: high 0, low 0xFFFFFFFF plus 1 becomes high 1,
 * low 0.
 */
#include "engine/runtime/CCExtTickValue.h"

void CCExtTickValue::Add(std::uint64_t milliseconds) {
  const std::uint64_t sum = Value() + milliseconds;
  m_low = static_cast<std::uint32_t>(sum);
  m_high = static_cast<std::uint32_t>(sum >> 32);
}

bool CCExtTickValue::IsLaterThan(const CCExtTickValue& other) const {
  if (m_high != other.m_high) return m_high > other.m_high;
  return m_low > other.m_low;
}
