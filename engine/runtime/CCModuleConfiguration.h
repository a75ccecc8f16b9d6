#pragma once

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
// hands every subscriber a private copy of the new configuration (CCMsgChangeNotification).
//
// The current configuration is re-read only on the configuration thread, into a fresh copy
// that replaces the current one under a lock; CopyConfiguration takes its copy under the same
// lock, so readers on other threads never see a half-read configuration.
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

  // A deep copy of the current configuration (empty before Configure). Any thread.
  CCRegionSet CopyConfiguration() const;

  // Adds or removes a module that receives configuration changes; adding one twice has no
  // further effect. Any thread.
  void Subscribe(CCModule* module);
  void Unsubscribe(CCModule* module);

  // Re-reads the file when it has changed; when it was read, or when force is set, sends every
  // subscriber, in subscription order, a change notification with its own copy of the current
  // configuration. A file that cannot be read leaves the configuration unchanged. Runs on the
  // configuration thread (CCMsgConfigReload). Every notification keeps a share of completion
  // until it has been executed or discarded, so its owner learns when all of them are done.
  void CheckAndNotify(bool force, const std::shared_ptr<void>& completion = nullptr);

  CCMessageHandlerConfiguration& GetConfigurationHandler() const {
    return static_cast<CCMessageHandlerConfiguration&>(*GetHandler());
  }

 private:
  bool ReloadIfChanged();

  std::unique_ptr<CCConfigAdapter> m_source;
  mutable std::mutex m_configurationLock;
  std::unique_ptr<CCRegionSet> m_current;
  std::mutex m_subscriberLock;
  CCModuleList m_subscribers;
};
