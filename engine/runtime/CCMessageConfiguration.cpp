/*
 * Stores the configuration module as the message's target and casts it back for subclasses, which
 * requires a non-null target.
 */
#include "engine/runtime/CCMessageConfiguration.h"

#include "engine/runtime/CCModuleConfiguration.h"

CCMessageConfiguration::CCMessageConfiguration(CCModuleConfiguration* configuration)
    : CCMessage(configuration, MsgPriorityNormal) {}

CCModuleConfiguration& CCMessageConfiguration::Configuration() const {
  return static_cast<CCModuleConfiguration&>(*GetTarget());
}
