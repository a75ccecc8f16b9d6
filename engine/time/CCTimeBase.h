#pragma once

#include <cstdint>

// A number of whole seconds, the common part of a point in time (CCTime) and a duration
// (CCDeltaTime). Kept as 64 bits so that times stay correct past January 2038.
class CCTimeBase {
 public:
  std::int64_t Seconds() const { return m_seconds; }

 protected:
  explicit CCTimeBase(std::int64_t seconds) : m_seconds(seconds) {}

  std::int64_t m_seconds;
};
