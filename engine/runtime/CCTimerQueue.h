#pragma once

#include <list>

#include "engine/runtime/CCMessage.h"
#include "engine/runtime/CCTimerSupport.h"

// Messages of one kind of schedule (time-based or tick-based), ordered by their next due value,
// earliest first; equal due values keep their order of arrival. Holds a reference to each
// message. Used only on the timer thread.
class CCTimerQueue {
 public:
  explicit CCTimerQueue(bool tickBased) : m_tickBased(tickBased) {}

  bool IsTickBased() const { return m_tickBased; }
  // Inserts a message whose payload is a schedule of this queue's kind, after every entry that
  // is not due later.
  void Insert(CCSmartPointer<CCMessage*> message);
  // Removes a message; false when it was not queued.
  bool Remove(const CCMessage* message);
  // The first message if it is due at this time and tick; empty otherwise.
  CCSmartPointer<CCMessage*> TakeDue(const CCTime& now, const CCExtTickValue& tick);
  std::size_t Count() const { return m_entries.size(); }

  static CCTimerSupport& ScheduleOf(const CCMessage& message);

 private:
  std::list<CCSmartPointer<CCMessage*>> m_entries;
  bool m_tickBased;
};
