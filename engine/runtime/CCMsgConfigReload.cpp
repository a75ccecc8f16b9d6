#include "engine/runtime/CCMsgConfigReload.h"

#include "engine/runtime/CCModuleConfiguration.h"

CCMsgConfigReload::CCMsgConfigReload(CCModuleConfiguration* configuration, bool force,
                                     std::shared_ptr<void> completion)
    : CCMessageConfiguration(configuration), m_force(force), m_completion(std::move(completion)) {}

void CCMsgConfigReload::Execute() {
  Configuration().CheckAndNotify(m_force, m_completion);
}
