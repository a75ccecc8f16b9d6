#pragma once

#include "engine/runtime/CCMessageTimer.h"
#include "engine/time/CCDeltaTime.h"

// Asks the timer to send a message every period (whole seconds), the first time in the pass
// that executes this request. A message registered again gets the new schedule instead of a
// second one; a period below 1 sends it once. Tick-based schedules follow the monotonic
// millisecond counter and ignore changes of the wall clock; time-based ones follow the wall
// clock.
//
// The request holds the message until it has been executed; the timer then holds it while it
// is registered. Send it from any thread: (new CCMsgTimerPeriod(...))->Send().
class CCMsgTimerPeriod : public CCMessageTimer {
 public:
  CCMsgTimerPeriod(CCModuleTimer* timer, CCMessage* message, const CCDeltaTime& period,
                   bool tickBased);
  void Execute() override;

 private:
  CCDeltaTime m_period;
  CCSmartPointer<CCMessage*> m_message;
  bool m_tickBased;
};
