/*
 * Keeps the current configuration behind a shared pointer and replaces it whole. Configure creates
 * the source and installs the first set before the thread starts; afterwards CheckAndNotify
 * rereads through ReloadIfChanged and sends the result to the subscribers. One lock guards the
 * current pointer and another the subscriber list, while m_source has none and relies on that
 * order of calls.
 */
#include "engine/runtime/CCModuleConfiguration.h"

#include <algorithm>

#include "engine/config/CCConfigAdapterFile.h"
#include "engine/runtime/CCMsgChangeNotification.h"

CCModuleConfiguration::CCModuleConfiguration(CCModuleTimer& timer)
    : CCModule("StdConfig", std::make_unique<CCMessageHandlerConfiguration>(timer),
               std::make_unique<CCEventHandler>()),
      m_current(std::make_shared<const CCRegionSet>()) {}

CCModuleConfiguration::~CCModuleConfiguration() {
  // The thread may be inside CheckAndNotify, which uses the members below.
  GetHandler()->Stop();
}

bool CCModuleConfiguration::Configure(std::unique_ptr<CCRegionSet> regions) {
  m_source = CreateConfigAdapter(*regions);
  const bool read = m_source->Read(*regions);
  if (read) {
    SetError(0, "");
  } else {
    // The error is copied out before reset destroys the source. Without a source ReloadIfChanged
    // returns false from then on.
    SetError(m_source->GetLastErrorCode(), m_source->GetLastErrorDescription().Text());
    m_source.reset();
  }
  // Runs even after a failed read, and must come before regions is moved from below.
  SetInitialized(GetHandler()->Init(*regions));
  std::lock_guard guard(m_configurationLock);
  m_current = std::move(regions);
  return read;
}

std::shared_ptr<const CCRegionSet> CCModuleConfiguration::Current() const {
  std::lock_guard guard(m_configurationLock);
  return m_current;
}

void CCModuleConfiguration::Subscribe(CCModule* module) {
  std::lock_guard guard(m_subscriberLock);
  if (std::find(m_subscribers.begin(), m_subscribers.end(), module) == m_subscribers.end()) {
    m_subscribers.push_back(module);
  }
}

void CCModuleConfiguration::Unsubscribe(CCModule* module) {
  std::lock_guard guard(m_subscriberLock);
  m_subscribers.remove(module);
}

bool CCModuleConfiguration::AnySubscriber(const SubscriberFilter& accepts) {
  // Fetched before the subscriber lock is taken, so the two locks are not nested.
  const std::shared_ptr<const CCRegionSet> current = Current();
  std::lock_guard guard(m_subscriberLock);
  return std::any_of(m_subscribers.begin(), m_subscribers.end(),
                     [&](const CCModule* subscriber) { return accepts(*subscriber, *current); });
}

void CCModuleConfiguration::CheckAndNotify(bool force, const std::shared_ptr<void>& completion,
                                           const SubscriberFilter& unchanged) {
  const bool changed = ReloadIfChanged();
  if (!changed && !force) return;
  const std::shared_ptr<const CCRegionSet> current = Current();
  // Held over the whole loop, so Unsubscribe waits until the sends are finished and this loop
  // cannot reach a module already removed.
  std::lock_guard guard(m_subscriberLock);
  for (CCModule* subscriber : m_subscribers) {
    if (!changed && unchanged && !unchanged(*subscriber, *current)) continue;
    (new CCMsgChangeNotification(subscriber, current, completion))->Send();
  }
}

bool CCModuleConfiguration::ReloadIfChanged() {
  if (!m_source || !m_source->HasChanged()) return false;
  // Read into a copy and swap it in, so that readers never see the set while it is filled.
  auto updated = std::make_shared<CCRegionSet>(*Current());
  // A failed read discards only the copy; the current set stays in place.
  if (!m_source->Read(*updated)) return false;
  std::lock_guard guard(m_configurationLock);
  m_current = std::move(updated);
  return true;
}
