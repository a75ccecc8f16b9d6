#include "engine/logging/CCLogLibrary.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <thread>
#include <utility>

#include "engine/base/HotPath.h"
#include "engine/config/CCRegionSet.h"
#include "engine/logging/CCLogAdapter.h"
#include "engine/logging/CCLogChannel.h"
#include "engine/logging/CCLogDestinations.h"
#include "engine/logging/CCMessageHandlerLogging.h"
#include "engine/logging/CCModuleLogging.h"
#include "engine/logging/CommaList.h"
#include "engine/logging/ConfigRead.h"
#include "engine/logging/MessageArena.h"
#include "engine/platform/CrashFlush.h"
#include "engine/platform/ForkHandlers.h"
#include "engine/platform/ProcessLauncher.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/CCModuleConfiguration.h"
#include "engine/runtime/CCModuleMap.h"
#include "engine/runtime/CCModuleTimer.h"
#include "engine/runtime/CCMsgConfigReload.h"
#include "engine/runtime/CCThread.h"
#include "engine/runtime/LibraryTeardown.h"

namespace {

constexpr const char* kStandardChannel = "StdLog";
constexpr int kChannelThreadPriority = 90;
// How long a dying process waits for its channels to write what is pending.
constexpr std::chrono::milliseconds kCrashFlushBound{2000};

std::string Text(const char* text) {
  return text != nullptr ? text : "";
}

}  // namespace

ORX_HOT_PATH CCLogLibrary& CCLogLibrary::Instance() {
  static CCLogLibrary library;
  return library;
}

CCLogLibrary::CCLogLibrary() {
  orx::platform::RunAroundFork(&HoldForFork, &ReleaseInParent, &ReleaseInChild);
}

void CCLogLibrary::HoldForFork() {
  CCLogLibrary& library = Instance();
  library.m_lock.lock();
  library.m_channelsLock.lock();
  CCModuleMap::Instance().HoldForFork();
  MessageArena::HoldForFork();
  CCThread::HoldStartsForFork();
}

void CCLogLibrary::ReleaseInParent() {
  CCLogLibrary& library = Instance();
  CCThread::ReleaseStartsAfterFork();
  MessageArena::ReleaseAfterFork();
  CCModuleMap::Instance().ReleaseAfterFork(false);
  library.m_channelsLock.unlock();
  library.m_lock.unlock();
}

void CCLogLibrary::ReleaseInChild() {
  CCLogLibrary& library = Instance();
  library.ForgetRunAfterFork();
  CCThread::ReleaseStartsAfterFork();
  MessageArena::ReleaseAfterFork();
  CCModuleMap::Instance().ReleaseAfterFork(true);
  library.m_channelsLock.unlock();
  // A recursive mutex belongs to the kernel thread that took it, and the child's thread is a
  // new one: the mutex cannot be released, so it is made anew (no other thread can hold it).
  new (&library.m_lock) std::recursive_mutex();
}

void CCLogLibrary::ForgetRunAfterFork() {
  for (auto& entry : m_channels) static_cast<void>(entry.second.release());
  m_channels.clear();
  static_cast<void>(m_timer.release());
  static_cast<void>(m_configuration.release());
  m_standardChannel = nullptr;
  m_reloadApplied = {};
  RunState::Process().ForgetAfterFork();
}

CCLogLibrary::~CCLogLibrary() {
  SetLibraryTeardown(true);
  Deinitialize();
}

std::unique_ptr<CCRegionSet> CCLogLibrary::BuiltInConfiguration(const char* applicationName,
                                                                const char* configFileName) {
  auto regions = std::make_unique<CCRegionSet>();
  regions->SetValue("LoggingApplication", "ApplicationName", Text(applicationName).c_str());
  regions->SetValue("StdConfig", "ConfigReloadPeriod", "1");
  regions->SetValue("StdConfig", "SourceType", "FILE");
  regions->SetValue("StdConfig", "SourceName", Text(configFileName).c_str(), "");
  const char* standardLog[][2] = {
      {"LogDestination", "KLF"},
      {"LogDirectory", ".\\Log"},
      {"LogMaxFileSizeKB", "1000"},
      {"LogMaxFiles", "5"},
      {"LogMaxOldRunsToSave", "10"},
      {"LogWriteBufferSize", "10000"},
      {"LogWritePeriod", "1"},
      {"UseStrategyDelOldMsg", "false"},
      {"UseStrategyBlockSend", "false"},
      {"UseStrategyNothing", "true"},
      {"PreRegisteredModules", ""},
      {"PreRegisteredCases", ""},
      {"UseCreationFilter", "false"},
      {"UseWriteOutFilter", "false"},
      {"LogModules", "true"},
      {"LogCases", "true"},
  };
  for (const auto& [key, value] : standardLog) regions->SetValue(kStandardChannel, key, value);
  return regions;
}

bool CCLogLibrary::Initialize(const char* applicationName, const char* configFileName) {
  std::unique_lock<std::recursive_mutex> guard(m_lock);
  bool initialized = false;
  try {
    initialized = InitializeLocked(applicationName, configFileName);
  } catch (const std::exception& error) {
    SetLastError(-1000, std::string("Initialization of OrxLogLib failed: ") + error.what());
  }
  AwaitReload(guard);
  return initialized;
}

bool CCLogLibrary::InitializeLocked(const char* applicationName, const char* configFileName) {
  if (IsInitialized()) return true;
  if (Text(configFileName).empty()) {
    SetLastError(-1000, "Initialization of OrxLogLib failed: No config file specified.");
    return false;
  }
  RegisterLogDestinations();
  if (!m_timer) m_timer = std::make_unique<CCModuleTimer>();
  if (!m_configuration) m_configuration = std::make_unique<CCModuleConfiguration>(*m_timer);
  m_configFile = configFileName;
  std::unique_ptr<CCRegionSet> regions = BuiltInConfiguration(applicationName, configFileName);
  if (!m_timer->GetHandler()->Init(*regions)) return false;
  bool read = m_configuration->Configure(std::move(regions));
  SetLastError(m_configuration->GetErrorCode(), m_configuration->GetErrorText());
  if (!read) return false;
  RunState::Process().NextGeneration();
  // The standard channel is opened as if the library were initialised already; until the
  // flag is set no message is delivered.
  m_standardChannel = static_cast<CCLogChannel*>(OpenLogChannelLocked(kStandardChannel));
  if (m_standardChannel == nullptr) return false;
  m_timer->GetHandler()->Start(m_timer->GetName());
  m_configuration->GetHandler()->Start(m_configuration->GetName());
  RunState::Process().Start();
  if (ReadBool(*m_configuration->Current(), "StdConfig", "CrashFlush", true)) {
    orx::platform::CrashFlush::Install(&FlushForCrash, kCrashFlushBound);
  }
  return true;
}

bool CCLogLibrary::Deinitialize() {
  std::this_thread::yield();
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (IsInitialized()) DeinitializeLocked();
  return true;
}

void CCLogLibrary::DeinitializeLocked() {
  orx::platform::CrashFlush::Uninstall();
  RunState::Process().End();
  m_configuration->GetHandler()->Shutdown();
  m_configuration->SetInitialized(false);
  m_timer->GetHandler()->Shutdown();
  m_timer->SetInitialized(false);
  m_configuration->GetHandler()->Stop();
  m_timer->GetHandler()->Stop();
  m_standardChannel = nullptr;
  // Every channel is closed (its final write done, its thread ended) before any is deleted:
  // an open channel may still forward to another one.
  for (auto& [name, channel] : m_channels) CloseChannel(name);
  std::map<std::string, std::unique_ptr<CCLogChannel>> closed;
  {
    std::lock_guard<std::mutex> channelsGuard(m_channelsLock);
    closed.swap(m_channels);
  }
  closed.clear();
  m_timer.reset();
  m_configuration.reset();
}

void CCLogLibrary::FlushForCrash(std::chrono::steady_clock::time_point deadline) {
  Instance().FlushChannels(deadline);
}

// Runs on the crash flusher's thread while a faulting thread waits. Each open channel's own
// thread writes its pending list, so no output is touched by two threads; a channel whose thread
// is the faulting one, or that waits for a lock the faulting thread holds, is given up at the
// deadline. The channel table is only try-locked: a faulting sender may hold it. Queueing a
// request takes the channel's queue lock, which a sender faulting while it queued would hold:
// the flush then stops there, and the faulting thread's bounded wait ends it.
void CCLogLibrary::FlushChannels(std::chrono::steady_clock::time_point deadline) {
  constexpr auto kPoll = std::chrono::milliseconds(2);
  std::unique_lock<std::mutex> guard(m_channelsLock, std::defer_lock);
  while (!guard.try_lock()) {
    if (std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(kPoll);
  }
  auto unwritten = std::make_shared<std::atomic<int>>(0);
  for (auto& [name, channel] : m_channels) {
    CCModuleLogging& module = channel->Module();
    if (!module.IsOpen()) continue;
    ++*unwritten;
    if (!module.LoggingHandler().RequestWrite([unwritten] { --*unwritten; })) --*unwritten;
  }
  guard.unlock();
  while (*unwritten > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPoll);
  }
}

OrxLogMsg CCLogLibrary::CreateLogMsg(const char* channelName, const char* module,
                                     const char* logCase, OrxLogLevel level) {
  RunState::Scope scope;
  if (!scope.Entered()) return OrxLogMsg();
  CCLogChannel* channel = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_channelsLock);
    auto it = m_channels.find(Text(channelName));
    if (it != m_channels.end()) channel = it->second.get();
  }
  return channel != nullptr ? channel->CreateLogMsg(module, logCase, level) : OrxLogMsg();
}

OrxOutputLogChannel* CCLogLibrary::OpenLogChannel(const char* name) {
  std::unique_lock<std::recursive_mutex> guard(m_lock);
  if (!IsInitialized()) {
    SetLastError(-1009, "OrxLogLib is not initialized.");
    return nullptr;
  }
  OrxOutputLogChannel* channel = nullptr;
  try {
    channel = OpenLogChannelLocked(Text(name));
  } catch (const std::exception& error) {
    SetLastError(-1102, "Cannot open logchannel '" + Text(name) + "': " + error.what());
  }
  AwaitReload(guard);
  return channel;
}

OrxOutputLogChannel* CCLogLibrary::OpenLogChannelLocked(const std::string& name) {
  const std::shared_ptr<const CCRegionSet> current = m_configuration->Current();
  const CCRegionSet& regions = *current;
  if (regions.FindSection(name.c_str()) == nullptr) {
    SetLastError(-1101, "Config file does not contain a section for logchannel '" + name + "'");
    return nullptr;
  }
  auto existing = m_channels.find(name);
  if (existing != m_channels.end()) {
    CCLogChannel& channel = *existing->second;
    if (!channel.Module().IsOpen() && !OpenChannel(channel, regions)) return nullptr;
    return &channel;
  }
  // The channel joins the table before its first open, and stays there closed if that fails: a
  // configuration reload on another channel's thread may already have made it a forward target.
  auto channel =
      std::make_unique<CCLogChannel>(std::make_unique<CCModuleLogging>(name.c_str(), *m_timer));
  CCLogChannel& added = *channel;
  {
    std::lock_guard<std::mutex> channelsGuard(m_channelsLock);
    m_channels[name] = std::move(channel);
  }
  return OpenChannel(added, regions) ? &added : nullptr;
}

bool CCLogLibrary::OpenChannel(CCLogChannel& channel, const CCRegionSet& regions) {
  CCModuleLogging& module = channel.Module();
  if (!module.Init(regions)) {
    // The reason is the module's error.
    SetLastError(module.GetErrorCode(), module.GetErrorText());
    module.Close();
    return false;
  }
  StartChannel(channel);
  return true;
}

void CCLogLibrary::StartChannel(CCLogChannel& channel) {
  CCModuleLogging& module = channel.Module();
  module.GetHandler()->Start(module.GetName());
  module.GetHandler()->SetPriority(kChannelThreadPriority);
  module.LoggingHandler().StartPeriodicWrite();
  m_configuration->Subscribe(&module);
  // A channel whose forward list names this one takes the configuration again and picks it up
  // now; the others are left alone unless the file itself has changed, so that opening a
  // channel costs in proportion to the channels it concerns. When no channel forwards here,
  // nothing is sent and the opening waits for nobody. The token is released when the last
  // notification is done.
  const std::string opened = module.GetName();
  auto forwardsHere = [opened](const CCModule& subscriber, const CCRegionSet& regions) {
    const std::vector<std::string> targets =
        SplitCommaList(ReadString(regions, subscriber.GetName(), "ForwardTo", ""));
    return std::find(targets.begin(), targets.end(), opened) != targets.end();
  };
  if (!m_configuration->AnySubscriber(forwardsHere)) return;
  auto applied = std::make_shared<std::promise<void>>();
  m_reloadApplied = applied->get_future().share();
  std::shared_ptr<void> completion(nullptr, [applied](void*) { applied->set_value(); });
  (new CCMsgConfigReload(m_configuration.get(), true, std::move(completion), forwardsHere))->Send();
}

void CCLogLibrary::AwaitReload(std::unique_lock<std::recursive_mutex>& guard) {
  // The reload rebuilds every channel's forward targets from the configuration; a caller that
  // adds a forward target right after opening a channel must not have it undone by a reload
  // still on its way. The wait is bounded: a channel thread busy writing a large batch only
  // delays the caller, it never blocks it for good.
  std::shared_future<void> applied = std::exchange(m_reloadApplied, {});
  guard.unlock();
  if (applied.valid()) applied.wait_for(std::chrono::seconds(5));
}

bool CCLogLibrary::CloseLogChannel(const char* name) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  std::string channelName = Text(name);
  if (m_standardChannel != nullptr && channelName == kStandardChannel) {
    SetLastError(-1200,
                 "Logchannel 'StdLog' cannot be closed explicitely. "
                 "(Use 'OrxLogLib::Deinitialize()')");
    return false;
  }
  CloseChannel(channelName);
  return true;
}

void CCLogLibrary::CloseChannel(const std::string& name) {
  auto it = m_channels.find(name);
  if (it == m_channels.end() || !it->second->Module().IsOpen()) return;
  CCModuleLogging& module = it->second->Module();
  m_configuration->Unsubscribe(&module);
  module.Close();
  module.GetHandler()->Stop();
  // A remote output that could not deliver everything says where the rest went.
  if (CCLogAdapter* adapter = module.Adapter();
      adapter != nullptr && !adapter->CloseReport().empty())
    SetLastError(-1210, adapter->CloseReport());
}

const char* CCLogLibrary::GetConfigFile() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return m_configFile.c_str();
}

OrxOutputLogChannel* CCLogLibrary::GetLogChannel(const char* name) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  auto it = m_channels.find(Text(name));
  if (it == m_channels.end() || !it->second->Module().IsOpen()) return nullptr;
  return it->second.get();
}

short CCLogLibrary::GetLastErrorCode() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return m_lastErrorCode;
}

const char* CCLogLibrary::GetLastErrorDescription() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return m_lastErrorText.c_str();
}

bool CCLogLibrary::IsLogChannelOpen(const char* name) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  auto it = m_channels.find(Text(name));
  return it != m_channels.end() && it->second->Module().IsOpen();
}

bool CCLogLibrary::RunApplication(const char* application, const char* parameterString,
                                  const char* defaultWorkingDir) {
  try {
    return orx::platform::StartApplication(Text(application), Text(parameterString),
                                           Text(defaultWorkingDir));
  } catch (...) {
    return false;
  }
}

const char* CCLogLibrary::GetRegistrySettingCurrentUser(const char* keyName,
                                                        const char* valueName) {
  return Setting(false, keyName, valueName);
}

const char* CCLogLibrary::GetRegistrySettingLocalMachine(const char* keyName,
                                                         const char* valueName) {
  return Setting(true, keyName, valueName);
}

const char* CCLogLibrary::Setting(bool machineWide, const char* keyName, const char* valueName) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  std::optional<std::string>& result = machineWide ? m_machineSetting : m_userSetting;
  try {
    result = orx::platform::ReadSetting(machineWide ? orx::platform::SettingsScope::LocalMachine
                                                    : orx::platform::SettingsScope::CurrentUser,
                                        Text(keyName), Text(valueName));
  } catch (...) {
    result.reset();
  }
  return result ? result->c_str() : nullptr;
}

const char* CCLogLibrary::DebugCommand(const char*) {
  return "";
}

void CCLogLibrary::SetLastError(std::int16_t code, const std::string& text) {
  m_lastErrorCode = code;
  m_lastErrorText = text;
}
