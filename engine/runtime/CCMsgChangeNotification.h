#pragma once

#include <memory>

#include "engine/config/CCRegionSet.h"
#include "engine/runtime/CCMessage.h"

// Hands one subscriber a changed configuration, shared with the other subscribers; executed at
// the highest
// priority on the subscriber's thread, ahead of any other work queued there, as the
// subscriber's Reconfigure.
class CCMsgChangeNotification : public CCMessage {
 public:
  // completion: shared with the other notifications of one check; this one's share is released
  // with the message.
  CCMsgChangeNotification(CCModule* subscriber, std::shared_ptr<const CCRegionSet> configuration,
                          std::shared_ptr<void> completion = nullptr);
  void Execute() override;

 private:
  std::shared_ptr<const CCRegionSet> m_configuration;
  std::shared_ptr<void> m_completion;
};
