#pragma once

#include "engine/runtime/CCMessageConfiguration.h"

// Asks the configuration thread to check the configuration file (CheckAndNotify). With force
// set every subscriber receives the current configuration even when the file is unchanged.
// Any thread: (new CCMsgConfigReload(configuration, true))->Send().
class CCMsgConfigReload : public CCMessageConfiguration {
 public:
  CCMsgConfigReload(CCModuleConfiguration* configuration, bool force);
  void Execute() override;

 private:
  bool m_force;
};
