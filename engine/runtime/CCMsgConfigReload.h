#pragma once

#include <memory>

#include "engine/runtime/CCMessageConfiguration.h"
#include "engine/runtime/CCModuleConfiguration.h"

// Asks the configuration thread to check the configuration file (CheckAndNotify). With force
// set the subscribers that unchanged accepts (all without it) receive the current
// configuration even when the file is unchanged.
// Any thread: (new CCMsgConfigReload(configuration, true))->Send().
//
// completion, when given, is handed on to every change notification this check sends; it is
// released when the last of them has been executed or discarded (see CheckAndNotify).
class CCMsgConfigReload : public CCMessageConfiguration {
 public:
  CCMsgConfigReload(CCModuleConfiguration* configuration, bool force,
                    std::shared_ptr<void> completion = nullptr,
                    CCModuleConfiguration::SubscriberFilter unchanged = nullptr);
  void Execute() override;

 private:
  bool m_force;
  std::shared_ptr<void> m_completion;
  CCModuleConfiguration::SubscriberFilter m_unchanged;
};
