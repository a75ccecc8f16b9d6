#pragma once

#include <array>
#include <list>
#include <mutex>

#include "engine/runtime/CCMessage.h"
#include "engine/runtime/CCMessagePriority.h"
#include "engine/runtime/CCSemaphore.h"

// One priority's entries in arrival order; an empty entry is a wake-up marker.
using CCMsgPtrList = std::list<CCSmartPointer<CCMessage*>>;

// The queue of a message handler: one list per priority, served strictly by priority and first
// in, first out within a priority. Any thread may Put; one consumer thread calls Get.
// Destroying the queue releases every entry still queued.
class CCMsgPriorityQueue {
 public:
  CCMsgPriorityQueue() = default;
  CCMsgPriorityQueue(const CCMsgPriorityQueue&) = delete;
  CCMsgPriorityQueue& operator=(const CCMsgPriorityQueue&) = delete;

  // Appends a message to the list of its priority and returns true. A priority outside 0..3
  // queues nothing and returns false (the entry is released with the argument). An empty entry
  // is a wake-up marker: it goes to the priority 1 list and the result is false.
  bool Put(CCSmartPointer<CCMessage*> entry);
  // Waits until an entry has been put, then removes the front entry of each priority in turn
  // until it finds a message, which it returns; returns an empty entry when it met only markers.
  CCSmartPointer<CCMessage*> Get();
  // The number of entries in all four lists, markers included.
  unsigned Count() const;

 private:
  mutable std::mutex m_mutex;
  std::array<CCMsgPtrList, kMsgPriorityCount> m_lists;
  CCSemaphore m_available;  // one count per entry put
};
