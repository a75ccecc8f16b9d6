#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/CCIndexedStrStreamList.h"
#include "engine/logging/CCLogModules.h"
#include "engine/logging/CCLogTarget.h"
#include "engine/logging/CCWriteOutFilter.h"
#include "engine/runtime/CCModule.h"

class CCBaseLog;
class CCLogAdapter;
class CCMessageHandlerLogging;
class CCModuleTimer;
class CCRegionSet;
class CCThreadSafeLogMsgManagedList;

// The logging module of one channel: its output adapter, its module and case name registries,
// its filters, its forward targets and its buffering strategy. It runs one handler thread that
// does all the output work.
//
// Buffering ("LogWriteBufferSize" L and the strategy keys): the pending list counts the messages
// waiting and those the channel's thread has taken to write (at most CCLogAdapter::kTakeChunk,
// 256, at a time). Under either strategy a list that reaches L wakes the channel's thread to
// write at once; the strategy acts only while that write has not made room. BlockSend holds a
// sender while that count is L or more, so it exceeds L only by senders admitted at the same
// moment; a held sender stalls no sender of another channel. DelOldMsg drops the oldest waiting
// messages so that at most L wait, and never drops one being written: a sender at L waits for
// an idle channel thread to take the list (one write at most), and drops at once while a write
// is under way or after one that left L waiting. The list holds up to L + 256 while a chunk is
// written, and after a failed write returns its batch to the front, up to L + that batch, until
// the next message trims it to L again. Without a strategy the list is unbounded.
//
// Thread-safety: Offer, AppendSent, the forward-target operations and the registries may be used
// from any thread. Init, Reconfigure and Close are called by the library (Init, Close) or on the
// channel's own thread (Reconfigure on a configuration change).
class CCModuleLogging final : public CCModule, public CCLogTarget {
 public:
  CCModuleLogging(const char* name, CCModuleTimer& timer);
  ~CCModuleLogging() override;

  // First configuration when the channel is opened: handler settings, adapter chosen by
  // "LogDestination" and opened, fixed names registered, Reconfigure. False with the module's
  // error code and text set.
  bool Init(const CCRegionSet& regions);
  // Applies a configuration: write period, adapter settings, buffer limit and strategy,
  // pre-registered names, filters, forward targets. Always true.
  bool Reconfigure(const CCRegionSet& regions) override;
  // Queues a final write behind everything already queued, clears the open flag and cancels the
  // periodic write. The caller then stops the handler's thread.
  void Close();
  bool IsOpen() const { return m_open.load(); }

  // Registers a name (if new) and returns its number; kMaxNames when the registry is full.
  unsigned RegisterModule(const char* name);
  unsigned RegisterCase(const char* name);
  // Whether a message of these names is logged on this channel (module and case filter).
  bool Passes(const char* moduleName, const char* caseName);

  // Offers a new message: false when the channel is closed or its filter rejects the names.
  // Unknown names are registered, each with an announcement that is queued before any message
  // can carry the new number. The names are already cut to kMaxNameLength.
  bool Offer(const char* moduleName, const char* caseName) override;
  // A sent message for this channel: admission step, then onto the pending list.
  void AppendSent(CCBaseLog& message) override;
  const char* TargetName() const override { return GetName(); }

  // Forward targets, under the module's lock.
  bool AddForward(CCModuleLogging* target);
  bool RemoveForward(CCModuleLogging* target);
  CCLogModules ForwardTargets() const;

  CCLogAdapter* Adapter() { return m_adapter.get(); }
  CCIndexedStrStreamList& ModuleNames() { return m_moduleNames; }
  CCIndexedStrStreamList& CaseNames() { return m_caseNames; }
  CCMessageHandlerLogging& LoggingHandler();

  // Called on the channel's thread when it starts.
  void OnOwnThreadStart();
  // Called on the channel's thread before it writes pending messages: for each channel named in
  // "ForwardTo" that is still not open, queues a notice saying so, once per name while this
  // channel is open (case "FORWARD NOT OPEN" under module "LOG").
  void NoteUnopenedForwards();

  // The logging module of that name, open or closed; null when there is none.
  static CCModuleLogging* FindByName(const std::string& name);

 private:
  enum class Strategy { DelOldMsg, BlockSend, Nothing };

  // How a name new to a registry is announced.
  struct NewNameNotice {
    bool modules;
    std::int16_t level;
    const char* ending;
  };

  unsigned Register(CCIndexedStrStreamList& names, const char* name, const NewNameNotice* notice);
  void QueueNotice(const char* logCase, std::int16_t level, const std::string& text);
  void Admit(CCBaseLog& message, bool mayWait);
  void AwaitRoom();
  bool MayWaitHere() const;
  void AwaitTakingWrite(CCThreadSafeLogMsgManagedList& pending, std::size_t limit);
  void WaitForRoom(CCLogAdapter& adapter, std::size_t limit);
  bool CreateAdapter(const CCRegionSet& regions);
  void ApplyBufferSettings(const CCRegionSet& regions);
  void PreRegister(const CCRegionSet& regions, const char* key, bool modules);
  void RebuildFilters(const CCRegionSet& regions);
  std::shared_ptr<CCWriteOutFilter> BuildFilter(const CCRegionSet& regions, const char* listKey,
                                                const char* suppressKey, bool modules);
  void RebuildForwardTargets(const CCRegionSet& regions);
  void SetError(std::int16_t code, const std::string& text);

  std::unique_ptr<CCLogAdapter> m_adapter;
  mutable std::mutex m_filterLock;
  std::shared_ptr<const CCWriteOutFilter> m_moduleFilter;
  std::shared_ptr<const CCWriteOutFilter> m_caseFilter;
  std::atomic<bool> m_everythingPasses{true};  // both filters let every name through
  CCIndexedStrStreamList m_moduleNames;
  CCIndexedStrStreamList m_caseNames;
  std::mutex m_registerLock;  // makes look-up, registration and announcement of a name one step
  // Numbers below these have had their announcement queued.
  std::atomic<unsigned> m_modulesAnnounced{0};
  std::atomic<unsigned> m_casesAnnounced{0};
  std::atomic<bool> m_open{false};
  CCLogModules m_forwardTargets;
  std::atomic<bool> m_hasForwardTargets{false};
  // Names of "ForwardTo" that were not open at the last rebuild and have had no notice yet.
  std::vector<std::string> m_unopenedForwards;
  std::vector<std::string> m_noticedForwards;  // names that had their notice
  std::atomic<bool> m_hasUnopenedForwards{false};
  mutable std::mutex m_forwardLock;
  std::atomic<std::size_t> m_pendingLimit{10000};
  std::atomic<bool> m_blockSend{true};
  std::atomic<bool> m_delOldMsg{false};
  std::atomic<std::thread::id> m_ownThread{};
};
