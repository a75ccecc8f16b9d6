#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "engine/logging/PendingLogMsg.h"
#include "engine/runtime/CCLock.h"

// The pending list of a channel: handles of sent messages waiting to be written, oldest first.
// Senders push from their own threads; the channel's thread takes them. Every operation is atomic.
// A sender may wait for room (WaitForRoom): whatever the taking thread does to the list wakes it.
class CCThreadSafeLogMsgManagedList {
 public:
  // Appends a holder count of message; returns the number of handles in the list afterwards
  // (taken ones not counted).
  std::size_t PushBack(CCBaseLog& message);
  std::size_t Count() const;
  // Handles waiting and not taken.
  std::size_t WaitingCount() const;
  // Whether the taking thread holds taken entries now (a write is under way).
  bool IsWriting() const { return m_taken.load(std::memory_order_relaxed) > 0; }
  // Appends message after dropping as many of the oldest handles as needed for the list to hold
  // at most limit entries afterwards; returns how many were dropped. Taken entries are neither
  // dropped nor counted here, so Count may exceed limit by those. The dropped messages are let
  // go outside this list's lock. They are added to DroppedCount before message can be taken, so
  // that a writer that takes message also sees the drops that made room for it.
  std::size_t PushBackDroppingOldest(CCBaseLog& message, std::size_t limit);
  // Messages dropped and not yet reported (ForgetDropped).
  std::uint32_t DroppedCount() const { return m_dropped.load(); }
  // count dropped messages have been reported.
  void ForgetDropped(std::uint32_t count) { m_dropped -= count; }
  // A report of count dropped messages was lost: they are reported again.
  void ReturnDropped(std::uint32_t count) { m_dropped += count; }
  // Takes every holder count out (used when an adapter goes away).
  std::deque<PendingLogMsg> TakeAll();

  // Moves up to max (a chunk size) of the oldest entries to the end of out, in order; returns
  // how many. One lock for the whole chunk, during which no message is touched. Taken entries
  // still count as pending (Count) until the taker reports them written or returns them. One
  // thread takes (the channel's): TakeFront, MarkWritten and ReturnFront are never called
  // concurrently with each other.
  std::size_t TakeFront(std::vector<PendingLogMsg>& out, std::size_t max);
  // count taken entries have been written: they no longer count as pending.
  void MarkWritten(std::size_t count);
  // Moves taken, unwritten entries back in front, in their order, ahead of everything pushed
  // meanwhile, so that they are tried first at the next write. Leaves the entries empty.
  void ReturnFront(std::span<PendingLogMsg> entries);
  // Moves entries already reported written back in front, in their order (a write that turned
  // out to have failed). Leaves the entries empty.
  void PutBackFront(std::span<PendingLogMsg> entries);

  // The taking thread has ended a write: counts it (WritesEnded), remembers how many handles
  // were left waiting (WaitingAfterLastWrite) and wakes the waiting senders.
  void WriteEnded();
  std::uint64_t WritesEnded() const { return m_writesEnded.load(); }
  std::size_t WaitingAfterLastWrite() const { return m_waitingAfterWrite.load(); }
  // Waits until ready() holds or timeout has passed, woken whenever entries are taken, written
  // or returned and whenever a write ends; returns ready(). ready runs without this list's lock.
  bool WaitForRoom(const std::function<bool()>& ready, std::chrono::milliseconds timeout);

 private:
  void WakeWaiters();

  mutable CCLock m_lock;
  std::deque<PendingLogMsg> m_messages;
  std::atomic<std::uint32_t> m_dropped{0};
  std::atomic<std::uint64_t> m_writesEnded{0};
  std::atomic<std::size_t> m_waitingAfterWrite{0};
  // Senders waiting for room; the taking thread touches the lock only while there are some.
  std::atomic<int> m_roomWaiters{0};
  std::mutex m_roomLock;
  std::condition_variable m_roomMade;
  void AddTaken(std::ptrdiff_t change);

  // Taken, neither written nor returned yet. Only the taking thread changes it (so a plain load
  // and store will do); others read it in Count. On a cache line of its own: the taking thread
  // counts every message written, and senders lock m_lock meanwhile.
  alignas(64) std::atomic<std::size_t> m_taken{0};
};
