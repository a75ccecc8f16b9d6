#pragma once

#include "engine/runtime/CCMessage.h"

class CCModuleConfiguration;

// Base of the requests to the configuration module: priority normal, target that module.
class CCMessageConfiguration : public CCMessage {
 public:
  explicit CCMessageConfiguration(CCModuleConfiguration* configuration);

 protected:
  CCModuleConfiguration& Configuration() const;
};
