#include "engine/runtime/CCMsgTimerPeriod.h"

#include "engine/runtime/CCModuleTimer.h"

CCMsgTimerPeriod::CCMsgTimerPeriod(CCModuleTimer* timer, CCMessage* message,
                                   const CCDeltaTime& period, bool tickBased)
    : CCMessageTimer(timer), m_period(period), m_message(message), m_tickBased(tickBased) {}

void CCMsgTimerPeriod::Execute() {
  CCMessageHandlerTimer& handler = Timer().GetTimerHandler();
  // The first due value is the present, so the message goes out in this same pass.
  handler.Register(m_message.Get(),
                   std::make_unique<CCTimerSupportPeriod>(m_period, m_tickBased, handler.ReadTime(),
                                                          handler.ReadTick()));
}
