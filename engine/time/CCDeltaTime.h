#pragma once

#include <compare>
#include <cstdint>

#include "engine/time/CCTimeBase.h"

// A duration in whole seconds; may be negative. 0 by default.
class CCDeltaTime : public CCTimeBase {
 public:
  explicit CCDeltaTime(std::int64_t seconds = 0) : CCTimeBase(seconds) {}

  bool operator==(const CCDeltaTime& other) const { return m_seconds == other.m_seconds; }
  std::strong_ordering operator<=>(const CCDeltaTime& other) const {
    return m_seconds <=> other.m_seconds;
  }
};
