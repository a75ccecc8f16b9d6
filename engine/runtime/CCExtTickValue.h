#pragma once

#include <cstdint>

// A 64-bit millisecond tick count kept as two unsigned 32-bit halves.
class CCExtTickValue {
 public:
  CCExtTickValue() = default;
  CCExtTickValue(std::uint32_t high, std::uint32_t low) : m_low(low), m_high(high) {}

  // Adds milliseconds, carrying from the low half into the high half.
  void Add(std::uint64_t milliseconds);
  // True when this value is strictly greater than the other.
  bool IsLaterThan(const CCExtTickValue& other) const;

  std::uint32_t Low() const { return m_low; }
  std::uint32_t High() const { return m_high; }
  std::uint64_t Value() const { return (static_cast<std::uint64_t>(m_high) << 32) | m_low; }

 private:
  std::uint32_t m_low = 0;
  std::uint32_t m_high = 0;
};
