#pragma once

#include "engine/config/CCRegionSet.h"
#include "engine/runtime/CCMessage.h"

// Hands one subscriber its own copy of a changed configuration; executed at the highest
// priority on the subscriber's thread, ahead of any other work queued there, as the
// subscriber's Reconfigure.
class CCMsgChangeNotification : public CCMessage {
 public:
  CCMsgChangeNotification(CCModule* subscriber, const CCRegionSet& configuration);
  void Execute() override;

 private:
  CCRegionSet m_configuration;
};
