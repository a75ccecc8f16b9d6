#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include "engine/runtime/CCMessage.h"
#include "engine/runtime/CCMessageHandler.h"
#include "engine/runtime/CCSmartPointer.h"

class CCModuleLogging;
class CCModuleTimer;

// A write request for a channel: its Execute writes the adapter's pending list out on the
// channel's thread. The kept periodic one has priority 2; a closing channel's last one 3.
class CCMessageLogging : public CCMessage {
 public:
  using CCMessage::CCMessage;
};

class CCMsgLogWrite : public CCMessageLogging {
 public:
  enum class Trigger {
    Period,     // the periodic write
    Final,      // the closing write
    Immediate,  // asked for by a sender because the write period is 0
    Early,      // asked for by a sender because the list reached its limit before the period
    Requested,  // asked for by the owner of a callback that runs once the write is done
  };
  CCMsgLogWrite(CCModuleLogging& target, CCMessagePriority priority,
                Trigger trigger = Trigger::Period);
  // A requested write: afterWrite runs on the channel's thread once the pending list is written.
  CCMsgLogWrite(CCModuleLogging& target, std::function<void()> afterWrite);
  void Execute() override;

 private:
  Trigger m_trigger;
  std::function<void()> m_afterWrite;
};

// The thread of one log channel. The timer module re-sends its kept write request every
// "LogWritePeriod" seconds; a period below 1 makes every append request a write at once.
class CCMessageHandlerLogging : public CCMessageHandler {
 public:
  explicit CCMessageHandlerLogging(CCModuleTimer& timer);
  // Stops the thread before the members its body uses go away.
  ~CCMessageHandlerLogging() override;

  void OnThreadStart() override;
  void OnThreadExit() override;
  // Reads the write period and creates the kept write request.
  bool Init(const CCRegionSet& regions) override;
  // Registers the kept write request with the timer; called once the channel's thread runs, so
  // that no write request can reach a channel whose opening failed.
  void StartPeriodicWrite();
  // Cancels the periodic write.
  void Shutdown() override;
  // Re-reads the write period; a changed period is registered anew with the timer.
  bool Reconfigure(const CCRegionSet& regions, bool initial) override;

  // Queues the closing write request behind everything already queued.
  void PostFinalWrite();
  // Queues one write request unless one is already waiting (write period 0).
  void RequestImmediateWrite();
  // Called by an immediate write request when it runs.
  void ImmediateWriteStarted() { m_immediateQueued = false; }
  // Queues one write request ahead of the period unless one is already waiting.
  void RequestEarlyWrite();
  void EarlyWriteStarted() { m_earlyQueued = false; }
  // Queues a write request at normal priority; afterWrite then runs on the channel's thread
  // (it must not block). False when the channel's thread takes no messages any more; afterWrite
  // is not called then. Thread-safe.
  bool RequestWrite(std::function<void()> afterWrite);

 private:
  CCModuleLogging& Owner();
  void RegisterPeriod();
  void CancelPeriod();

  CCSmartPointer<CCMessage*> m_writeMessage;
  // The period and its timer registration change on the opening or closing thread (Init,
  // Shutdown) and on the channel's thread (Reconfigure).
  std::mutex m_periodLock;
  int m_writePeriod = 1;
  bool m_registered = false;
  bool m_active = false;  // between StartPeriodicWrite and Shutdown
  CCModuleTimer& m_timer;
  std::atomic<bool> m_immediateQueued{false};
  std::atomic<bool> m_earlyQueued{false};
};
