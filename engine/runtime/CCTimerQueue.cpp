/*
 * Keeps messages sorted by the schedule in their payload, so TakeDue need only test the front. A
 * schedule must not be advanced while its message is queued, as that would break the order; take
 * the message out, advance it, then insert it again.
 */
#include "engine/runtime/CCTimerQueue.h"

#include <algorithm>

CCTimerSupport& CCTimerQueue::ScheduleOf(const CCMessage& message) {
  // Only the timer sets the payload of a registered message, always to a schedule.
  return static_cast<CCTimerSupport&>(*message.GetPayload());
}

void CCTimerQueue::Insert(CCSmartPointer<CCMessage*> message) {
  const CCTimerSupport& schedule = ScheduleOf(*message);
  // Stopping at the first strictly later entry keeps arrival order among equals: a new 20 put into
  // 10, 20, 30 lands just before 30.
  const auto later = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& entry) {
    return ScheduleOf(*entry).IsLaterThan(schedule);
  });
  m_entries.insert(later, std::move(message));
}

bool CCTimerQueue::Remove(const CCMessage* message) {
  const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                  [&](const auto& entry) { return entry.Get() == message; });
  if (found == m_entries.end()) return false;
  // Lets go of the queue's reference, which deletes the message if it was the last.
  m_entries.erase(found);
  return true;
}

CCSmartPointer<CCMessage*> CCTimerQueue::TakeDue(const CCTime& now, const CCExtTickValue& tick) {
  if (m_entries.empty() || !ScheduleOf(*m_entries.front()).IsDue(now, tick)) return {};
  CCSmartPointer<CCMessage*> due = std::move(m_entries.front());
  m_entries.pop_front();
  return due;
}
