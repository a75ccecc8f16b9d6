/*
 * Keeps one reload message registered with the timer at the configured period. Init and Shutdown
 * do not touch the timer's queues; they send it requests that its own thread executes.
 */
#include "engine/runtime/CCMessageHandlerConfiguration.h"

#include "engine/config/CCRegionSet.h"
#include "engine/runtime/CCModuleConfiguration.h"
#include "engine/runtime/CCMsgConfigReload.h"
#include "engine/runtime/CCMsgTimerCancel.h"
#include "engine/runtime/CCMsgTimerPeriod.h"

CCMessageHandlerConfiguration::CCMessageHandlerConfiguration(CCModuleTimer& timer)
    : m_timer(timer) {}

CCMessageHandlerConfiguration::~CCMessageHandlerConfiguration() {
  Stop();
}

bool CCMessageHandlerConfiguration::Init(const CCRegionSet& regions) {
  int period = 60;
  regions.GetInt("StdConfig", "ConfigReloadPeriod", period, 60);
  m_reloadPeriod = CCDeltaTime(period);
  if (m_reloadMessage) {
    (new CCMsgTimerCancel(&m_timer, m_reloadMessage.Get()))->Send();
  } else {
    // Created once and reused by later Init calls, so a cancel names the same object that was
    // registered.
    m_reloadMessage =
        new CCMsgConfigReload(static_cast<CCModuleConfiguration*>(GetModule()), false);
  }
  // Comes after the cancel above, so changing the period to -1 also ends an earlier registration.
  if (period == -1) return true;
  (new CCMsgTimerPeriod(&m_timer, m_reloadMessage.Get(), m_reloadPeriod, true))->Send();
  return true;
}

void CCMessageHandlerConfiguration::Shutdown() {
  if (m_reloadMessage) (new CCMsgTimerCancel(&m_timer, m_reloadMessage.Get()))->Send();
}
