#pragma once

#include <cstdint>
#include <functional>

#include "engine/runtime/CCExtTickValue.h"

// Extends a wrapping 32-bit millisecond counter to a 64-bit tick value: each Update reads the
// counter into the low half and adds one to the high half when the reading is below the
// previous one. It must be updated at least once per wrap of the counter (about 49.7 days);
// the timer thread does so every second. Not synchronised: one thread updates it.
class CCTickTimer {
 public:
  using Counter = std::function<std::uint32_t()>;

  // counter: the 32-bit source; the platform's monotonic millisecond counter by default.
  explicit CCTickTimer(Counter counter = {});

  // Reads the counter and returns the extended value.
  const CCExtTickValue& Update();
  // The value of the last Update.
  const CCExtTickValue& Current() const { return m_value; }

 private:
  Counter m_counter;
  CCExtTickValue m_value;
};
