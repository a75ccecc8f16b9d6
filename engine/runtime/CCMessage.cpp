#include "engine/runtime/CCMessage.h"

#include "engine/runtime/CCMessageHandler.h"
#include "engine/runtime/CCModule.h"

CCMessage::CCMessage(CCModule* target, CCMessagePriority priority)
    : m_priority(priority), m_target(target) {}

CCMessage::~CCMessage() = default;

void CCMessage::Execute() {}

bool CCMessage::Send() {
  // Holding the message for the call releases it on every path that does not queue it.
  CCSmartPointer<CCMessage*> self(this);
  CCMessageHandler* const handler = m_target ? m_target->GetHandler() : nullptr;
  return handler != nullptr && handler->Post(this);
}
