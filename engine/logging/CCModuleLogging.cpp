#include "engine/logging/CCModuleLogging.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <orxloglib2/OrxLogLib.h>

#include "engine/base/HotPath.h"
#include "engine/logging/CCLogAdapter.h"
#include "engine/logging/CCLogAdapterFactory.h"
#include "engine/logging/CCLogObject.h"
#include "engine/logging/CCMessageHandlerLogging.h"
#include "engine/logging/CommaList.h"
#include "engine/logging/ConfigRead.h"
#include "engine/logging/NameLimit.h"
#include "engine/logging/RunState.h"
#include "engine/logging/SendWaitCheck.h"
#include "engine/runtime/CCModuleMap.h"

namespace {

constexpr const char* kLogModule = "LOG";
constexpr const char* kUnregModule = "UNREG MOD";
constexpr const char* kUnregCase = "UNREG CASE";
constexpr const char* kDeletedMessages = "DELETED LOGMSGS";
constexpr const char* kForwardNotOpen = "FORWARD NOT OPEN";
constexpr std::int16_t kLevelInfo = 1;
constexpr std::int16_t kLevelWarning = 2;
// How often a sender waiting for room looks again even when nothing woke it (a reconfiguration
// or the end of the run releases it), and how long at most a sender under UseStrategyDelOldMsg
// waits for a woken channel thread to take the list.
constexpr std::chrono::milliseconds kRoomPoll{10};
constexpr std::chrono::milliseconds kTakingWriteBound{100};

std::string Announcement(bool modules, const std::string& name, unsigned number,
                         const char* ending) {
  return std::string(modules ? "Module '" : "Case '") + name + "' (" + std::to_string(number) +
         ending;
}

// The names of a configuration list, each cut to the longest name the engine keeps.
std::vector<std::string> SplitNameList(const std::string& text) {
  std::vector<std::string> names = SplitCommaList(text);
  for (std::string& name : names) {
    std::string cut;
    if (BoundedName(name.c_str(), cut) != name.c_str()) name = std::move(cut);
  }
  return names;
}

}  // namespace

CCModuleLogging::CCModuleLogging(const char* name, CCModuleTimer& timer)
    : CCModule(name, std::make_unique<CCMessageHandlerLogging>(timer)) {}

CCModuleLogging::~CCModuleLogging() {
  // The thread must not run a write after the adapter below is gone.
  GetHandler()->Stop();
}

CCModuleLogging* CCModuleLogging::FindByName(const std::string& name) {
  return dynamic_cast<CCModuleLogging*>(CCModuleMap::Instance().Find(name.c_str()));
}

CCMessageHandlerLogging& CCModuleLogging::LoggingHandler() {
  return static_cast<CCMessageHandlerLogging&>(*GetHandler());
}

bool CCModuleLogging::Init(const CCRegionSet& regions) {
  SetInitialized(LoggingHandler().Init(regions));
  if (!m_adapter && !CreateAdapter(regions)) return false;
  RegisterModule(kLogModule);
  RegisterCase(kUnregModule);
  RegisterCase(kUnregCase);
  RegisterCase(kDeletedMessages);
  Reconfigure(regions);
  std::int16_t code = 0;
  std::string reason;
  if (!m_adapter->Open(code, reason)) {
    SetError(-1102, "Cannot open logchannel '" + std::string(GetName()) + "': " + reason);
    m_adapter.reset();
    return false;
  }
  m_open = true;
  return true;
}

bool CCModuleLogging::CreateAdapter(const CCRegionSet& regions) {
  std::string destination = ReadString(regions, GetName(), "LogDestination", "FILE");
  std::string reason;
  CCLogAdapterArgs args{GetName(), m_moduleNames, m_caseNames, "", regions};
  m_adapter = CCLogAdapterFactory::Create(destination, args, reason);
  if (m_adapter) return true;
  SetError(-1102, "Cannot open logchannel '" + std::string(GetName()) + "': " + reason);
  return false;
}

bool CCModuleLogging::Reconfigure(const CCRegionSet& regions) {
  LoggingHandler().Reconfigure(regions, false);
  if (m_adapter) m_adapter->Reconfigure(regions, false);
  ApplyBufferSettings(regions);
  PreRegister(regions, "PreRegisteredModules", true);
  PreRegister(regions, "PreRegisteredCases", false);
  RebuildFilters(regions);
  RebuildForwardTargets(regions);
  return true;
}

void CCModuleLogging::ApplyBufferSettings(const CCRegionSet& regions) {
  // A limit below 1 would leave no room at all: a blocking sender would wait for ever.
  int limit = ReadInt(regions, GetName(), "LogWriteBufferSize", 10000);
  m_pendingLimit = static_cast<std::size_t>(limit < 1 ? 1 : limit);
  bool delOldMsg = ReadBool(regions, GetName(), "UseStrategyDelOldMsg", false);
  bool blockSend = ReadBool(regions, GetName(), "UseStrategyBlockSend", false);
  Strategy strategy = delOldMsg   ? Strategy::DelOldMsg
                      : blockSend ? Strategy::BlockSend
                                  : Strategy::Nothing;
  m_delOldMsg = strategy == Strategy::DelOldMsg;
  m_blockSend = strategy == Strategy::BlockSend;
}

void CCModuleLogging::PreRegister(const CCRegionSet& regions, const char* key, bool modules) {
  CCIndexedStrStreamList& names = modules ? m_moduleNames : m_caseNames;
  const NewNameNotice notice{modules, kLevelWarning, ") registered online."};
  for (const std::string& name : SplitNameList(ReadString(regions, GetName(), key, ""))) {
    Register(names, name.c_str(), IsOpen() ? &notice : nullptr);
  }
}

void CCModuleLogging::RebuildFilters(const CCRegionSet& regions) {
  std::shared_ptr<CCWriteOutFilter> moduleFilter = std::make_shared<CCWriteOutFilter>();
  std::shared_ptr<CCWriteOutFilter> caseFilter = std::make_shared<CCWriteOutFilter>();
  if (ReadBool(regions, GetName(), "UseCreationFilter", true)) {
    moduleFilter = BuildFilter(regions, "LogModules", "LogSuppressModules", true);
    caseFilter = BuildFilter(regions, "LogCases", "LogSuppressCases", false);
  }
  std::lock_guard<std::mutex> guard(m_filterLock);
  m_everythingPasses = moduleFilter->GetMode() == CCWriteOutFilter::AllPass &&
                       caseFilter->GetMode() == CCWriteOutFilter::AllPass;
  m_moduleFilter = std::move(moduleFilter);
  m_caseFilter = std::move(caseFilter);
}

std::shared_ptr<CCWriteOutFilter> CCModuleLogging::BuildFilter(const CCRegionSet& regions,
                                                               const char* listKey,
                                                               const char* suppressKey,
                                                               bool modules) {
  if (!HasSection(regions, GetName())) return std::make_shared<CCWriteOutFilter>();
  std::string value = ReadString(regions, GetName(), listKey, "");
  if (value.empty()) return std::make_shared<CCWriteOutFilter>();
  // A value that reads as a boolean (an integer, "true" or "false") is all or nothing: only
  // then does the answer not depend on the default.
  bool readWithTrue = ReadBool(regions, GetName(), listKey, true);
  bool readWithFalse = ReadBool(regions, GetName(), listKey, false);
  if (readWithTrue == readWithFalse) {
    return std::make_shared<CCWriteOutFilter>(
        readWithTrue ? CCWriteOutFilter::AllPass : CCWriteOutFilter::NonePass, false);
  }
  auto filter = std::make_shared<CCWriteOutFilter>(
      CCWriteOutFilter::List, ReadBool(regions, GetName(), suppressKey, false));
  CCIndexedStrStreamList& names = modules ? m_moduleNames : m_caseNames;
  const NewNameNotice notice{modules, kLevelInfo, ") registered online."};
  for (const std::string& name : SplitNameList(value)) {
    if (filter->Add(name)) Register(names, name.c_str(), &notice);
  }
  return filter;
}

void CCModuleLogging::RebuildForwardTargets(const CCRegionSet& regions) {
  CCLogModules targets;
  std::vector<std::string> unopened;
  for (const std::string& name : SplitCommaList(ReadString(regions, GetName(), "ForwardTo", ""))) {
    CCModuleLogging* target = FindByName(name);
    if (target != nullptr && target != this) {
      targets.Add(target);
    } else if (target == nullptr) {
      unopened.push_back(name);
    }
  }
  std::lock_guard<std::mutex> guard(m_forwardLock);
  m_forwardTargets = targets;
  m_hasForwardTargets = !m_forwardTargets.Empty();
  std::erase_if(unopened, [this](const std::string& name) {
    return std::find(m_noticedForwards.begin(), m_noticedForwards.end(), name) !=
           m_noticedForwards.end();
  });
  m_unopenedForwards = std::move(unopened);
  m_hasUnopenedForwards = !m_unopenedForwards.empty();
}

// Judged when messages are about to be written rather than when the channel is configured: a
// program opens its channels one after the other, and a target opened right after this channel
// takes every message; the notice is for messages that were really not forwarded.
void CCModuleLogging::NoteUnopenedForwards() {
  if (!m_hasUnopenedForwards.load()) return;
  std::vector<std::string> named;
  {
    std::lock_guard<std::mutex> guard(m_forwardLock);
    named.swap(m_unopenedForwards);
    m_hasUnopenedForwards = false;
  }
  std::vector<std::string> unopened;
  for (std::string& name : named) {
    if (FindByName(name) == nullptr) unopened.push_back(std::move(name));
  }
  {
    std::lock_guard<std::mutex> guard(m_forwardLock);
    m_noticedForwards.insert(m_noticedForwards.end(), unopened.begin(), unopened.end());
  }
  if (unopened.empty()) return;
  static constexpr NewNameNotice kCaseNotice{false, kLevelInfo, ") registered online."};
  Register(m_caseNames, kForwardNotOpen, &kCaseNotice);
  for (const std::string& name : unopened) {
    QueueNotice(kForwardNotOpen, kLevelWarning,
                "Log channel '" + name +
                    "' named in ForwardTo is not open: messages are not forwarded to it. Open "
                    "it with OpenLogChannel.");
  }
}

void CCModuleLogging::Close() {
  LoggingHandler().PostFinalWrite();
  m_open = false;
  LoggingHandler().Shutdown();
  SetInitialized(false);
}

ORX_HOT_PATH unsigned CCModuleLogging::Register(CCIndexedStrStreamList& names, const char* name,
                                                const NewNameNotice* notice) {
  // Known names, by far the common case, skip the registration lock; numbers never change once
  // given. A name is numbered and announced as one step under that lock, so a thread that finds
  // a number whose announcement is still being queued waits for the lock before using it: no
  // record can carry a number ahead of its announcement. A new name is looked up again under the
  // lock, so that two threads never number it twice.
  std::atomic<unsigned>& announced =
      &names == &m_moduleNames ? m_modulesAnnounced : m_casesAnnounced;
  const int known = names.IndexOf(name);
  if (known >= 0 && static_cast<unsigned>(known) < announced.load(std::memory_order_acquire)) {
    return static_cast<unsigned>(known);
  }
  // Room for the announcement is awaited outside the lock: the channel's thread, which makes
  // room, may need the lock itself to register names of a new configuration.
  if (known < 0 && notice != nullptr) AwaitRoom();
  std::lock_guard<std::mutex> guard(m_registerLock);
  const int existing = names.IndexOf(name);
  if (existing >= 0) return static_cast<unsigned>(existing);
  if (names.Count() >= static_cast<int>(kMaxNames)) return kMaxNames;
  const unsigned number = names.Append(CCStrStream(name));
  if (notice != nullptr) {
    QueueNotice(notice->modules ? kUnregModule : kUnregCase, notice->level,
                Announcement(notice->modules, name, number, notice->ending));
  }
  announced.store(number + 1, std::memory_order_release);
  return number;
}

unsigned CCModuleLogging::RegisterModule(const char* name) {
  return Register(m_moduleNames, name, nullptr);
}

unsigned CCModuleLogging::RegisterCase(const char* name) {
  return Register(m_caseNames, name, nullptr);
}

ORX_HOT_PATH bool CCModuleLogging::Passes(const char* moduleName, const char* caseName) {
  // Channels without a creation filter, the usual case, need no lock here.
  if (m_everythingPasses) return true;
  std::lock_guard<std::mutex> guard(m_filterLock);
  if (m_moduleFilter && !m_moduleFilter->Lets(moduleName)) return false;
  return !m_caseFilter || m_caseFilter->Lets(caseName);
}

ORX_HOT_PATH bool CCModuleLogging::Offer(const char* moduleName, const char* caseName) {
  if (!IsOpen()) return false;
  static constexpr NewNameNotice kModuleNotice{true, kLevelWarning,
                                               ") not registered explicitely."};
  static constexpr NewNameNotice kCaseNotice{false, kLevelWarning, ") not registered explicitely."};
  const char* module = moduleName != nullptr ? moduleName : "";
  const char* logCase = caseName != nullptr ? caseName : "";
  Register(m_moduleNames, module, &kModuleNotice);
  Register(m_caseNames, logCase, &kCaseNotice);
  return Passes(module, logCase);
}

void CCModuleLogging::QueueNotice(const char* logCase, std::int16_t level,
                                  const std::string& text) {
  OrxLogMsg notice(new CCLogObject(this, kLogModule, logCase, level));
  notice.GetBaseLog()->AppendText(text.c_str());
  // Queued under the registration lock: the room was awaited before it was taken.
  Admit(*notice.GetBaseLog(), false);
  // Handed on directly: the handle must not send it a second time.
  notice.GetBaseLog()->Cancel();
}

ORX_HOT_PATH void CCModuleLogging::AppendSent(CCBaseLog& message) {
  // A channel closed since the message was created takes nothing more.
  if (IsOpen()) Admit(message, true);
}

ORX_HOT_PATH void CCModuleLogging::Admit(CCBaseLog& message, bool mayWait) {
  CCLogAdapter* adapter = m_adapter.get();
  if (adapter == nullptr) return;
  CCThreadSafeLogMsgManagedList& pending = adapter->Pending();
  std::size_t limit = m_pendingLimit;
  if (m_delOldMsg) {
    if (pending.WaitingCount() >= limit && mayWait) AwaitTakingWrite(pending, limit);
    pending.PushBackDroppingOldest(message, limit);
  } else if (m_blockSend) {
    if (mayWait) WaitForRoom(*adapter, limit);
    pending.PushBack(message);
  } else {
    // Without a strategy the list has no bound. Each time it grows by another limit's worth
    // within one write period, the channel's thread is asked to write at once: a burst is
    // written as it comes instead of piling up in memory until the period ends. Once per
    // limit's worth, so that an output that keeps failing is not retried for every message.
    if (pending.PushBack(message) % limit == 0) LoggingHandler().RequestEarlyWrite();
  }
  if (adapter->GetWritePeriod() < 1) LoggingHandler().RequestImmediateWrite();
}

void CCModuleLogging::AwaitRoom() {
  CCLogAdapter* adapter = m_adapter.get();
  if (adapter != nullptr) WaitForRoom(*adapter, m_pendingLimit);
}

bool CCModuleLogging::MayWaitHere() const {
  // Only this channel's thread makes room, so it never waits for it (notices it queues while
  // reconfiguring would otherwise wait for themselves). A closed channel makes no more room, and
  // a run that is ending takes what its senders hold: its final write follows.
  return m_ownThread.load() != std::this_thread::get_id() && IsOpen() &&
         RunState::Process().IsRunning();
}

void CCModuleLogging::AwaitTakingWrite(CCThreadSafeLogMsgManagedList& pending, std::size_t limit) {
  // Dropping is for an output that cannot keep up. A channel's thread that is idle and whose last
  // write left less than a limit's worth waiting is woken instead, and the sender waits for that
  // one write to take the list; while a write is under way, or after one that could not empty
  // the list (a slow or failing output), the oldest messages are dropped at once.
  if (pending.IsWriting() || pending.WaitingAfterLastWrite() >= limit || !MayWaitHere()) return;
  const std::uint64_t writesEnded = pending.WritesEnded();
  LoggingHandler().RequestEarlyWrite();
  pending.WaitForRoom(
      [&] {
        return pending.WaitingCount() < limit || pending.WritesEnded() != writesEnded ||
               !MayWaitHere();
      },
      kTakingWriteBound);
}

void CCModuleLogging::WaitForRoom(CCLogAdapter& adapter, std::size_t limit) {
  CCThreadSafeLogMsgManagedList& pending = adapter.Pending();
  if (!m_blockSend || pending.Count() < limit || !MayWaitHere()) return;
  // The channel's thread writes at once instead of at the end of its period; the sender goes on
  // as soon as that write has made room. The process's wait check may end the wait (an
  // interrupt); the message is queued all the same.
  LoggingHandler().RequestEarlyWrite();
  const auto roomOrRelease = [&] {
    return pending.Count() < limit || !m_blockSend || !MayWaitHere();
  };
  for (int round = 1; !pending.WaitForRoom(roomOrRelease, kRoomPoll); ++round) {
    if (round % 5 == 0 && !SendWaitMayGoOn()) return;
  }
}

bool CCModuleLogging::AddForward(CCModuleLogging* target) {
  std::lock_guard<std::mutex> guard(m_forwardLock);
  m_hasForwardTargets = true;
  return m_forwardTargets.Add(target);
}

bool CCModuleLogging::RemoveForward(CCModuleLogging* target) {
  std::lock_guard<std::mutex> guard(m_forwardLock);
  const bool removed = m_forwardTargets.Remove(target);
  m_hasForwardTargets = !m_forwardTargets.Empty();
  return removed;
}

ORX_HOT_PATH CCLogModules CCModuleLogging::ForwardTargets() const {
  // Most channels forward nowhere; they skip the lock. A target added at the same moment may or
  // may not see this message, as with the lock.
  if (!m_hasForwardTargets) return CCLogModules();
  std::lock_guard<std::mutex> guard(m_forwardLock);
  return m_forwardTargets;
}

void CCModuleLogging::OnOwnThreadStart() {
  m_ownThread = std::this_thread::get_id();
}

void CCModuleLogging::SetError(std::int16_t code, const std::string& text) {
  CCModule::SetError(code, text.c_str());
}
