/*
 * Works in passes: execute the queued requests, read both clocks, send what is due from the time
 * queue and then the tick queue, and pause. A registered message sits in one of the two queues and
 * carries its schedule as payload, which Register sets and Fire advances or drops.
 */
#include "engine/runtime/CCMessageHandlerTimer.h"

#include "engine/runtime/SystemTimerClock.h"

// The tick timer reads the clock through a raw pointer, so m_clock must stay declared before
// m_tickTimer.
CCMessageHandlerTimer::CCMessageHandlerTimer(std::unique_ptr<TimerClock> clock)
    : m_clock(clock ? std::move(clock) : std::make_unique<SystemTimerClock>()),
      m_tickTimer([clockPtr = m_clock.get()] { return clockPtr->TickCount(); }) {}

CCMessageHandlerTimer::~CCMessageHandlerTimer() {
  // Stopped here because in the base destructor WakeUp would no longer reach this class's override
  // and the clock would be gone.
  Stop();
}

void CCMessageHandlerTimer::WakeUp() {
  CCMessageHandler::WakeUp();
  m_clock->Interrupt();
}

void CCMessageHandlerTimer::ProcessNext() {
  while (QueuedCount() > 0) DispatchOne();
  ReadTime();
  ReadTick();
  Fire(m_timeQueue);
  Fire(m_tickQueue);
  m_clock->Pause(kPassPause);
}

void CCMessageHandlerTimer::Fire(CCTimerQueue& queue) {
  const CCExtTickValue tick = m_tickTimer.Current();
  // A message put back below is considered again in this same loop, so one that is still due after
  // advancing is sent again at once.
  while (CCSmartPointer<CCMessage*> message = queue.TakeDue(m_currentTime, tick)) {
    message->Send();
    CCTimerSupport& schedule = CCTimerQueue::ScheduleOf(*message);
    const bool again = queue.IsTickBased() ? schedule.AdvanceTick() : schedule.AdvanceTime();
    if (again) {
      queue.Insert(std::move(message));
    } else {
      message->SetPayload(nullptr);
    }
  }
}

void CCMessageHandlerTimer::Register(CCMessage* message, std::unique_ptr<CCTimerSupport> schedule) {
  if (message == nullptr) return;
  // Held for the whole registration: taking it out of a queue must not delete it.
  CCSmartPointer<CCMessage*> held(message);
  // Removed from both queues, since the old schedule may be of the other kind.
  m_timeQueue.Remove(message);
  m_tickQueue.Remove(message);
  // Chosen before the move below empties schedule.
  CCTimerQueue* const queue = !schedule                 ? nullptr
                              : schedule->IsTickBased() ? &m_tickQueue
                                                        : &m_timeQueue;
  message->SetPayload(std::move(schedule));
  if (queue) queue->Insert(std::move(held));
}

CCTime CCMessageHandlerTimer::ReadTime() {
  m_currentTime = m_clock->CurrentTime();
  return m_currentTime;
}

const CCExtTickValue& CCMessageHandlerTimer::ReadTick() {
  return m_tickTimer.Update();
}
