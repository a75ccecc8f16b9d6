#pragma once

#include "engine/runtime/CCMessageHandler.h"
#include "engine/time/CCDeltaTime.h"

class CCModuleTimer;

// The handler of the configuration module. Init reads [StdConfig] "ConfigReloadPeriod"
// (seconds, default 60) and registers a kept CCMsgConfigReload with the timer at that period:
// -1 never checks; 0 or below checks once, shortly after start. Shutdown cancels it.
class CCMessageHandlerConfiguration : public CCMessageHandler {
 public:
  // timer: where the periodic reload is registered (not owned; must outlive Init and Shutdown
  // calls, not the handler).
  explicit CCMessageHandlerConfiguration(CCModuleTimer& timer);
  ~CCMessageHandlerConfiguration() override;

  bool Init(const CCRegionSet& regions) override;
  void Shutdown() override;

  const CCDeltaTime& GetReloadPeriod() const { return m_reloadPeriod; }

 private:
  CCDeltaTime m_reloadPeriod{60};
  CCSmartPointer<CCMessage*> m_reloadMessage;
  CCModuleTimer& m_timer;
};
