#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

#include <orxloglib2/OrxLogLib.h>

// The pending list of a channel: handles of sent messages waiting to be written, oldest first.
// Senders push from their own threads; the channel's thread pops. Every operation is atomic.
class CCThreadSafeLogMsgManagedList {
 public:
  // Appends; returns the number of handles in the list afterwards.
  std::size_t PushBack(const OrxLogMsg& message);
  // Puts a message back in front, to be tried first at the next write.
  void PushFront(const OrxLogMsg& message);
  // Takes the oldest handle; false (and message untouched) when the list is empty.
  bool PopFront(OrxLogMsg& message);
  std::size_t Count() const;
  // Appends message after taking out as many of the oldest handles as needed for the list to
  // hold at most limit entries afterwards. The taken handles are returned so that the caller
  // lets them go outside this list's lock.
  std::vector<OrxLogMsg> PushBackDroppingOldest(const OrxLogMsg& message, std::size_t limit);
  // Takes every handle out (used when an adapter goes away).
  std::deque<OrxLogMsg> TakeAll();

 private:
  mutable std::mutex m_lock;
  std::deque<OrxLogMsg> m_messages;
};
