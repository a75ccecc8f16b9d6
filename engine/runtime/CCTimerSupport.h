#pragma once

#include "engine/runtime/CCExtTickValue.h"
#include "engine/runtime/CCMessage.h"
#include "engine/time/CCDeltaTime.h"
#include "engine/time/CCTime.h"

// The schedule of one message registered with the timer, kept as the message's payload. A
// schedule is either time-based (due at a CCTime) or tick-based (due at a tick value).
class CCTimerSupport : public CCMessagePayload {
 public:
  CCTimerSupport(bool tickBased, const CCTime& firstTime, const CCExtTickValue& firstTick)
      : m_nextTime(firstTime), m_nextTick(firstTick), m_tickBased(tickBased) {}

  // Move the next due value on to the following occurrence; false when there is none (the
  // schedule then ends).
  virtual bool AdvanceTime() = 0;
  virtual bool AdvanceTick() = 0;

  bool IsTickBased() const { return m_tickBased; }
  const CCTime& NextTime() const { return m_nextTime; }
  const CCExtTickValue& NextTick() const { return m_nextTick; }
  // Whether the next due value has been reached at this time and tick.
  bool IsDue(const CCTime& now, const CCExtTickValue& tick) const;
  // Whether this schedule falls due strictly after the other (of the same kind).
  bool IsLaterThan(const CCTimerSupport& other) const;

 protected:
  CCTime m_nextTime;
  CCExtTickValue m_nextTick;

 private:
  bool m_tickBased;
};

// A schedule that repeats every period (whole seconds). Each next due value is advanced from
// the previous one, not from the present, so the schedule does not drift; a period below 1
// makes it a one-shot.
class CCTimerSupportPeriod : public CCTimerSupport {
 public:
  CCTimerSupportPeriod(const CCDeltaTime& period, bool tickBased, const CCTime& firstTime,
                       const CCExtTickValue& firstTick)
      : CCTimerSupport(tickBased, firstTime, firstTick), m_period(period) {}

  bool AdvanceTime() override;
  bool AdvanceTick() override;

 private:
  CCDeltaTime m_period;
};
