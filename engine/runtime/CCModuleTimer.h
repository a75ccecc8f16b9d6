#pragma once

#include "engine/runtime/CCMessageHandlerTimer.h"
#include "engine/runtime/CCModule.h"

// The timer module "StdTimer": re-sends registered messages on behalf of other handlers. Other
// threads talk to it only by sending CCMsgTimerPeriod and CCMsgTimerCancel.
class CCModuleTimer : public CCModule {
 public:
  // clock: the clocks and pause of the timer thread; the system's when null.
  explicit CCModuleTimer(std::unique_ptr<TimerClock> clock = nullptr);

  CCMessageHandlerTimer& GetTimerHandler() const {
    return static_cast<CCMessageHandlerTimer&>(*GetHandler());
  }
};
