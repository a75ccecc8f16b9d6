#include "engine/runtime/CCMsgConfigReload.h"

#include "engine/runtime/CCModuleConfiguration.h"

CCMsgConfigReload::CCMsgConfigReload(CCModuleConfiguration* configuration, bool force)
    : CCMessageConfiguration(configuration), m_force(force) {}

void CCMsgConfigReload::Execute() {
  Configuration().CheckAndNotify(m_force);
}
