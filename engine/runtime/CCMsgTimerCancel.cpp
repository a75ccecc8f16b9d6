/*
 * Has the timer handler drop a message, which the request keeps alive until then.
 */
#include "engine/runtime/CCMsgTimerCancel.h"

#include "engine/runtime/CCModuleTimer.h"

CCMsgTimerCancel::CCMsgTimerCancel(CCModuleTimer* timer, CCMessage* message)
    : CCMessageTimer(timer), m_message(message) {}

void CCMsgTimerCancel::Execute() {
  Timer().GetTimerHandler().Unregister(m_message.Get());
}
