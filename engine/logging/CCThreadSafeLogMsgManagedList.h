#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/logging/PendingLogMsg.h"
#include "engine/runtime/CCLock.h"

// The pending list of a channel: handles of sent messages waiting to be written, oldest first.
// Senders push from their own threads; the channel's thread takes them. Every operation is atomic.
// A sender may wait for room (WaitForRoom): whatever the taking thread does to the list wakes it.
//
// PushBack takes no lock: a sender draws a ticket (one atomic addition) and puts its handle into
// the ring slot of that ticket. The ticket order is the list's order, so a push that happens
// before another (the same thread's, or one another thread has seen) comes first. Whoever holds
// the list's lock moves finished slots, in ticket order, into the list behind the lock: the
// channel's thread when it takes, a sender that drops the oldest, a sender that finds the ring
// full. Counts are read without the lock.
class CCThreadSafeLogMsgManagedList {
 public:
  CCThreadSafeLogMsgManagedList();
  CCThreadSafeLogMsgManagedList(const CCThreadSafeLogMsgManagedList&) = delete;
  CCThreadSafeLogMsgManagedList& operator=(const CCThreadSafeLogMsgManagedList&) = delete;
  // Lets every handle still held go.
  ~CCThreadSafeLogMsgManagedList();

  // Appends a holder count of message; returns the number of handles in the list afterwards
  // (taken ones not counted; with other senders at the same moment, about that number).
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
  // One place of the ring: free for ticket t while sequence is t, holding ticket t's handle
  // (one holder count) once sequence is t + 1.
  struct Slot {
    std::atomic<std::uint64_t> sequence{0};
    CCBaseLog* message = nullptr;
  };
  static constexpr std::uint64_t kRingSize = 8192;  // a power of two
  // Consecutive tickets, which senders on different cores fill at the same moment, are spread
  // over kSpread parts of the ring, so that no two of them share a cache line.
  static constexpr std::uint64_t kSpread = 16;
  static constexpr std::size_t SlotIndex(std::uint64_t ticket) {
    return static_cast<std::size_t>((ticket % kSpread) * (kRingSize / kSpread) +
                                    (ticket / kSpread) % (kRingSize / kSpread));
  }

  void WakeWaiters();
  // Under m_lock: moves finished slots into m_messages in ticket order, up to the first one not
  // finished; with all, waits for every ticket drawn so far to finish.
  void DrainRing(bool all);
  // A sender whose slot is still taken by a ticket one round earlier makes room (without
  // waiting for the lock, whose holder may be waiting for this sender's slot).
  void AwaitSlot(Slot& slot, std::uint64_t ticket);

  mutable CCLock m_lock;
  std::deque<PendingLogMsg> m_messages;
  std::atomic<std::size_t> m_queued{0};  // m_messages.size(), changed under m_lock
  std::unique_ptr<Slot[]> m_ring;
  // Tickets drawn, on a line of its own: the one line all senders of the channel share.
  alignas(64) std::atomic<std::uint64_t> m_tickets{0};
  // The first ticket not yet moved into m_messages; changed under m_lock.
  alignas(64) std::atomic<std::uint64_t> m_ringHead{0};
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
