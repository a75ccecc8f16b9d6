#pragma once

#include "engine/runtime/CCMessage.h"

class CCModuleTimer;

// Base of the requests to the timer module: priority normal, target the timer module.
class CCMessageTimer : public CCMessage {
 public:
  explicit CCMessageTimer(CCModuleTimer* timer);

 protected:
  CCModuleTimer& Timer() const;
};
