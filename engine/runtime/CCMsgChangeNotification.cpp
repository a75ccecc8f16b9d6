#include "engine/runtime/CCMsgChangeNotification.h"

#include "engine/runtime/CCModule.h"

CCMsgChangeNotification::CCMsgChangeNotification(CCModule* subscriber,
                                                 const CCRegionSet& configuration)
    : CCMessage(subscriber, MsgPriorityHighest), m_configuration(configuration) {}

void CCMsgChangeNotification::Execute() {
  GetTarget()->Reconfigure(m_configuration);
}
