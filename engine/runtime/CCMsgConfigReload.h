#pragma once

#include <memory>

#include "engine/runtime/CCMessageConfiguration.h"

// Asks the configuration thread to check the configuration file (CheckAndNotify). With force
// set every subscriber receives the current configuration even when the file is unchanged.
// Any thread: (new CCMsgConfigReload(configuration, true))->Send().
//
// completion, when given, is handed on to every change notification this check sends; it is
// released when the last of them has been executed or discarded (see CheckAndNotify).
class CCMsgConfigReload : public CCMessageConfiguration {
 public:
  CCMsgConfigReload(CCModuleConfiguration* configuration, bool force,
                    std::shared_ptr<void> completion = nullptr);
  void Execute() override;

 private:
  bool m_force;
  std::shared_ptr<void> m_completion;
};
