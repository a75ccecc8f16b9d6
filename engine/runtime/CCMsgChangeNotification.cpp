/*
 * Carries a read-only configuration to one subscriber and applies it when the message executes.
 */
#include "engine/runtime/CCMsgChangeNotification.h"

#include "engine/runtime/CCModule.h"

CCMsgChangeNotification::CCMsgChangeNotification(CCModule* subscriber,
                                                 std::shared_ptr<const CCRegionSet> configuration,
                                                 std::shared_ptr<void> completion)
    : CCMessage(subscriber, MsgPriorityHighest),
      m_configuration(std::move(configuration)),
      m_completion(std::move(completion)) {}

void CCMsgChangeNotification::Execute() {
  // The message's own share keeps the configuration alive for the whole call.
  GetTarget()->Reconfigure(*m_configuration);
}
