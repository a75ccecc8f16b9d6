/*
 * Carries the arguments of one configuration check to the thread that executes it.
 */
#include "engine/runtime/CCMsgConfigReload.h"

CCMsgConfigReload::CCMsgConfigReload(CCModuleConfiguration* configuration, bool force,
                                     std::shared_ptr<void> completion,
                                     CCModuleConfiguration::SubscriberFilter unchanged)
    : CCMessageConfiguration(configuration),
      m_force(force),
      m_completion(std::move(completion)),
      m_unchanged(std::move(unchanged)) {}

void CCMsgConfigReload::Execute() {
  // The message keeps its own share of completion, so completion cannot be released before the
  // check returns.
  Configuration().CheckAndNotify(m_force, m_completion, m_unchanged);
}
