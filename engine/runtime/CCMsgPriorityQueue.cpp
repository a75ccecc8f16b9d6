/*
 * Keeps one list per priority and a semaphore that counts puts. Put appends before it signals, so
 * the entry is already in its list when the consumer is let through.
 */
#include "engine/runtime/CCMsgPriorityQueue.h"

bool CCMsgPriorityQueue::Put(CCSmartPointer<CCMessage*> entry) {
  const bool isMarker = !entry;
  // A marker has no message to ask for a priority, so it gets a fixed one.
  const int priority = isMarker ? MsgPriorityHigh : entry->GetPriority();
  if (priority < 0 || priority >= kMsgPriorityCount) return false;
  {
    std::lock_guard guard(m_mutex);
    m_lists[static_cast<std::size_t>(priority)].push_back(std::move(entry));
  }
  m_available.Signal();
  return !isMarker;
}

CCSmartPointer<CCMessage*> CCMsgPriorityQueue::Get() {
  m_available.Wait(true);
  std::lock_guard guard(m_mutex);
  for (CCMsgPtrList& list : m_lists) {
    if (list.empty()) continue;
    CCSmartPointer<CCMessage*> front = std::move(list.front());
    list.pop_front();
    if (front) return front;
  }
  // Also reached with all lists empty: if a marker and a lower-priority message are queued, one
  // Get removes both for one count, and the next Get passes the wait and ends here.
  return {};
}

unsigned CCMsgPriorityQueue::Count() const {
  std::lock_guard guard(m_mutex);
  std::size_t count = 0;
  for (const CCMsgPtrList& list : m_lists) count += list.size();
  return static_cast<unsigned>(count);
}
