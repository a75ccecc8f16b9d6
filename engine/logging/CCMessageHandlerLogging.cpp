/*
 * Gets one log channel's pending messages written on the channel's own thread. The period timer,
 * senders, the closing channel and callers with a callback each cause a CCMsgLogWrite to be
 * queued, and its Execute picks the adapter call by trigger. Sender requests are merged through
 * atomic flags, set when queued and cleared when the write starts. The timer registration follows
 * the write period and the active state, which change under one lock.
 */
#include "engine/logging/CCMessageHandlerLogging.h"

#include "engine/logging/CCLogAdapter.h"
#include "engine/logging/CCModuleLogging.h"
#include "engine/logging/ConfigRead.h"
#include "engine/runtime/CCModuleTimer.h"
#include "engine/runtime/CCMsgTimerCancel.h"
#include "engine/runtime/CCMsgTimerPeriod.h"

CCMsgLogWrite::CCMsgLogWrite(CCModuleLogging& target, CCMessagePriority priority, Trigger trigger)
    : CCMessageLogging(&target, priority), m_trigger(trigger) {}

CCMsgLogWrite::CCMsgLogWrite(CCModuleLogging& target, std::function<void()> afterWrite)
    : CCMessageLogging(&target, MsgPriorityNormal),
      m_trigger(Trigger::Requested),
      m_afterWrite(std::move(afterWrite)) {}

void CCMsgLogWrite::Execute() {
  auto& module = static_cast<CCModuleLogging&>(*GetTarget());
  CCLogAdapter* adapter = module.Adapter();
  // Done before the write, so that the notices this queues join the list about to be written.
  if (adapter != nullptr && adapter->Pending().Count() > 0) module.NoteUnopenedForwards();
  switch (m_trigger) {
    case Trigger::Immediate:
      // Clears the flag before the list is written: a message appended during the write can then
      // queue another request instead of relying on this one.
      module.LoggingHandler().ImmediateWriteStarted();
      if (adapter != nullptr) adapter->WriteIfImmediate();
      break;
    case Trigger::Early:
      module.LoggingHandler().EarlyWriteStarted();
      if (adapter != nullptr) adapter->WritePending();
      break;
    case Trigger::Final:
      if (adapter != nullptr) adapter->WriteFinal();
      return;
    case Trigger::Period:
    case Trigger::Requested:
      if (adapter != nullptr) adapter->WritePending();
      break;
  }
  // Senders waiting for room learn how the write went.
  if (adapter != nullptr) adapter->Pending().WriteEnded();
  // Also runs when the module has no adapter, so the callback alone does not prove that anything
  // was written.
  if (m_afterWrite) m_afterWrite();
}

CCMessageHandlerLogging::CCMessageHandlerLogging(CCModuleTimer& timer) : m_timer(timer) {}

CCMessageHandlerLogging::~CCMessageHandlerLogging() {
  Stop();
}

CCModuleLogging& CCMessageHandlerLogging::Owner() {
  return static_cast<CCModuleLogging&>(*GetModule());
}

void CCMessageHandlerLogging::OnThreadStart() {
  // Records the thread's id, by which the module keeps this thread from waiting for room that only
  // it can make.
  Owner().OnOwnThreadStart();
  if (CCLogAdapter* adapter = Owner().Adapter()) adapter->OnThreadStart();
}

void CCMessageHandlerLogging::OnThreadExit() {
  if (CCLogAdapter* adapter = Owner().Adapter()) adapter->OnThreadExit();
}

bool CCMessageHandlerLogging::Init(const CCRegionSet& regions) {
  std::lock_guard<std::mutex> guard(m_periodLock);
  m_writePeriod = ReadInt(regions, Owner().GetName(), "LogWritePeriod", 1);
  if (!m_writeMessage) m_writeMessage = new CCMsgLogWrite(Owner(), MsgPriorityNormal);
  return true;
}

void CCMessageHandlerLogging::StartPeriodicWrite() {
  std::lock_guard<std::mutex> guard(m_periodLock);
  m_active = true;
  RegisterPeriod();
}

void CCMessageHandlerLogging::Shutdown() {
  std::lock_guard<std::mutex> guard(m_periodLock);
  CancelPeriod();
  // A later Reconfigure still stores a new period but registers no timer.
  m_active = false;
}

bool CCMessageHandlerLogging::Reconfigure(const CCRegionSet& regions, bool) {
  int period = ReadInt(regions, Owner().GetName(), "LogWritePeriod", 1);
  std::lock_guard<std::mutex> guard(m_periodLock);
  // An unchanged period leaves the running timer alone. A change from 5 to 0 cancels it and
  // registers none.
  if (period == m_writePeriod) return true;
  CancelPeriod();
  m_writePeriod = period;
  RegisterPeriod();
  return true;
}

// The caller holds m_periodLock.
void CCMessageHandlerLogging::RegisterPeriod() {
  // A period below 1 needs no timer: every append asks for a write at once.
  if (m_writePeriod < 1 || !m_active) return;
  (new CCMsgTimerPeriod(&m_timer, m_writeMessage.Get(), CCDeltaTime(m_writePeriod), true))->Send();
  m_registered = true;
}

void CCMessageHandlerLogging::CancelPeriod() {
  if (!m_registered) return;
  (new CCMsgTimerCancel(&m_timer, m_writeMessage.Get()))->Send();
  m_registered = false;
}

void CCMessageHandlerLogging::PostFinalWrite() {
  Post(new CCMsgLogWrite(Owner(), MsgPriorityLow, CCMsgLogWrite::Trigger::Final));
}

void CCMessageHandlerLogging::RequestImmediateWrite() {
  // Of several senders arriving together, only the one that finds the flag clear posts.
  if (m_immediateQueued.exchange(true)) return;
  Post(new CCMsgLogWrite(Owner(), MsgPriorityNormal, CCMsgLogWrite::Trigger::Immediate));
}

void CCMessageHandlerLogging::RequestEarlyWrite() {
  if (m_earlyQueued.exchange(true)) return;
  Post(new CCMsgLogWrite(Owner(), MsgPriorityNormal, CCMsgLogWrite::Trigger::Early));
}

bool CCMessageHandlerLogging::RequestWrite(std::function<void()> afterWrite) {
  // Never merged with a waiting request, since each carries its own callback.
  return Post(new CCMsgLogWrite(Owner(), std::move(afterWrite)));
}
