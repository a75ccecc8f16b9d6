#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <orxloglib2/OrxLogLib.h>

#include "engine/logging/RunState.h"

class CCLogChannel;
class CCModuleConfiguration;
class CCModuleTimer;
class CCRegionSet;

// The engine's single library object behind the OrxLogLib facade: the timer and configuration
// modules, the table of channels (open and closed) and the last error.
//
// Facade calls may come from several threads at once: they are serialised by one lock of the
// library (sending a message never takes it).
//
// Senders reach channels without that lock. Each one works inside a scope of the process's
// RunState; Deinitialize first ends the run there, which waits until every scope has ended, and
// only then closes and deletes the channels.
class CCLogLibrary final : public OrxLogLib {
 public:
  // The process-wide instance; destroyed at process end, which de-initialises.
  static CCLogLibrary& Instance();

  ~CCLogLibrary() override;

  bool Initialize(const char* applicationName, const char* configFileName) override;
  bool Deinitialize() override;
  bool IsInitialized() override { return RunState::Process().IsRunning(); }
  OrxOutputLogChannel* OpenLogChannel(const char* name) override;
  bool CloseLogChannel(const char* name) override;
  const char* GetConfigFile() override;
  OrxOutputLogChannel* GetLogChannel(const char* name) override;
  short GetLastErrorCode() override;
  const char* GetLastErrorDescription() override;
  bool IsLogChannelOpen(const char* name) override;
  bool RunApplication(const char* application, const char* parameterString,
                      const char* defaultWorkingDir) override;
  const char* GetRegistrySettingCurrentUser(const char* keyName, const char* valueName) override;
  const char* GetRegistrySettingLocalMachine(const char* keyName, const char* valueName) override;
  const char* DebugCommand(const char* command) override;

  // A message on the named open channel, made inside a run scope; the null message when the
  // channel is not open or the run is ending.
  OrxLogMsg CreateLogMsg(const char* channelName, const char* module, const char* logCase,
                         OrxLogLevel level);

  // The built-in configuration for an application and a configuration file.
  static std::unique_ptr<CCRegionSet> BuiltInConfiguration(const char* applicationName,
                                                           const char* configFileName);

 private:
  CCLogLibrary();

  // Around fork(): the parent holds the library's locks across it, so that the child finds them
  // in a known state. The child has none of the engine's threads: it leaves the parent's run
  // behind, untouched and never deleted (deleting it would join threads that do not exist), and
  // starts with the library not initialised.
  static void HoldForFork();
  static void ReleaseInParent();
  static void ReleaseInChild();
  void ForgetRunAfterFork();

  // Asks every open channel to write what is pending and waits until they have, or the deadline.
  static void FlushForCrash(std::chrono::steady_clock::time_point deadline);
  void FlushChannels(std::chrono::steady_clock::time_point deadline);

  bool InitializeLocked(const char* applicationName, const char* configFileName);
  void DeinitializeLocked();
  OrxOutputLogChannel* OpenLogChannelLocked(const std::string& name);
  bool OpenChannel(CCLogChannel& channel, const CCRegionSet& regions);
  void StartChannel(CCLogChannel& channel);
  // Waits, without the library lock, for the forced reload that the last opening started, if any.
  void AwaitReload(std::unique_lock<std::recursive_mutex>& guard);
  void CloseChannel(const std::string& name);
  void SetLastError(std::int16_t code, const std::string& text);
  const char* Setting(bool machineWide, const char* keyName, const char* valueName);

  std::recursive_mutex m_lock;
  // Ready when every channel forwarding to the last opened one has applied the reload that
  // names it; empty when no channel forwards there.
  std::shared_future<void> m_reloadApplied;
  std::unique_ptr<CCModuleConfiguration> m_configuration;
  std::unique_ptr<CCModuleTimer> m_timer;
  CCLogChannel* m_standardChannel = nullptr;
  // Changed under m_lock and m_channelsLock; read under either. Senders look channels up under
  // m_channelsLock only, so that they never wait for a facade call.
  std::map<std::string, std::unique_ptr<CCLogChannel>> m_channels;
  std::mutex m_channelsLock;
  std::string m_lastErrorText;
  std::int16_t m_lastErrorCode = 0;
  std::string m_configFile;
  std::optional<std::string> m_userSetting;
  std::optional<std::string> m_machineSetting;
};
