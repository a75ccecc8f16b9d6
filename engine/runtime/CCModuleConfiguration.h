#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "engine/config/CCConfigAdapter.h"
#include "engine/config/CCRegionSet.h"
#include "engine/runtime/CCMessageHandlerConfiguration.h"
#include "engine/runtime/CCModule.h"
#include "engine/runtime/CCModuleList.h"

class CCModuleTimer;

// The configuration module "StdConfig": owns the configuration read from the configuration
// file, checks the file for changes on its own thread (driven by the timer), re-reads it and
// hands every subscriber the new configuration (CCMsgChangeNotification).
//
// A configuration, once current, is never changed: the file is re-read on the configuration
// thread into a fresh copy that replaces the current one under a lock. Readers and subscribers
// share the current one without copying it, and never see a half-read configuration.
class CCModuleConfiguration : public CCModule {
 public:
  // timer: where the handler registers the periodic reload (not owned).
  explicit CCModuleConfiguration(CCModuleTimer& timer);
  ~CCModuleConfiguration() override;

  // Takes the configuration (the built-in defaults), creates the source named by [StdConfig]
  // "SourceName" and reads it over the defaults, then lets the handler Init from the result
  // (so the file's "ConfigReloadPeriod" applies) and stores that as the initialised flag.
  // Returns whether the source was read; on failure the source's error code and text become
  // the module's error and the source is dropped (the defaults stay in force); on success the
  // module's error is cleared. Call before the module's thread starts.
  bool Configure(std::unique_ptr<CCRegionSet> regions);

  // The current configuration (empty before Configure), shared and never changed. Any thread.
  std::shared_ptr<const CCRegionSet> Current() const;

  // Adds or removes a module that receives configuration changes; adding one twice has no
  // further effect. Any thread.
  void Subscribe(CCModule* module);
  void Unsubscribe(CCModule* module);

  // Of the subscribers, those that a forced check of an unchanged file is for.
  using SubscriberFilter = std::function<bool(const CCModule& subscriber, const CCRegionSet&)>;

  // Whether accepts takes any subscriber, given the current configuration. Any thread.
  bool AnySubscriber(const SubscriberFilter& accepts);

  // Re-reads the file when it has changed; when it was read, or when force is set, sends every
  // subscriber, in subscription order, a change notification with the current configuration.
  // A forced check of an unchanged file notifies only the subscribers unchanged accepts (all
  // without it): nothing they read has changed, so only those whose surroundings changed need
  // it. A file that cannot be read leaves the configuration unchanged. Runs on the
  // configuration thread (CCMsgConfigReload). Every notification keeps a share of completion
  // until it has been executed or discarded, so its owner learns when all of them are done.
  void CheckAndNotify(bool force, const std::shared_ptr<void>& completion = nullptr,
                      const SubscriberFilter& unchanged = nullptr);

  CCMessageHandlerConfiguration& GetConfigurationHandler() const {
    return static_cast<CCMessageHandlerConfiguration&>(*GetHandler());
  }

 private:
  bool ReloadIfChanged();

  std::unique_ptr<CCConfigAdapter> m_source;
  mutable std::mutex m_configurationLock;
  std::shared_ptr<const CCRegionSet> m_current;
  std::mutex m_subscriberLock;
  CCModuleList m_subscribers;
};
