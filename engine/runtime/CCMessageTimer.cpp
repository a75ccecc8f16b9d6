/*
 * Stores the timer module as target and casts it back, which requires it non-null.
 */
#include "engine/runtime/CCMessageTimer.h"

#include "engine/runtime/CCModuleTimer.h"

CCMessageTimer::CCMessageTimer(CCModuleTimer* timer) : CCMessage(timer, MsgPriorityNormal) {}

CCModuleTimer& CCMessageTimer::Timer() const {
  return static_cast<CCModuleTimer&>(*GetTarget());
}
