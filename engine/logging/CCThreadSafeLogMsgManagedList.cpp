#include "engine/logging/CCThreadSafeLogMsgManagedList.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <thread>

#include "engine/base/HotPath.h"
#include "engine/runtime/CCAutoLock.h"

CCThreadSafeLogMsgManagedList::CCThreadSafeLogMsgManagedList()
    : m_ring(std::make_unique<Slot[]>(kRingSize)) {
  for (std::uint64_t ticket = 0; ticket < kRingSize; ++ticket)
    m_ring[SlotIndex(ticket)].sequence.store(ticket);
}

CCThreadSafeLogMsgManagedList::~CCThreadSafeLogMsgManagedList() {
  CCAutoLock guard(m_lock);
  DrainRing(false);
}

ORX_HOT_PATH std::size_t CCThreadSafeLogMsgManagedList::PushBack(CCBaseLog& message) {
  message.AddRef();
  const std::uint64_t ticket = m_tickets.fetch_add(1);
  Slot& slot = m_ring[SlotIndex(ticket)];
  if (slot.sequence.load(std::memory_order_acquire) != ticket) AwaitSlot(slot, ticket);
  slot.message = &message;
  slot.sequence.store(ticket + 1, std::memory_order_release);
  // Every half ring one sender moves the finished slots on, unless the lock's holder is at it:
  // while the channel's thread writes a large batch, senders then seldom find their slot taken.
  if ((ticket & (kRingSize / 2 - 1)) == kRingSize / 2 - 1 && m_lock.Lock(false)) {
    DrainRing(false);
    m_lock.Unlock();
  }
  const std::uint64_t head = m_ringHead.load(std::memory_order_relaxed);
  return m_queued.load(std::memory_order_relaxed) +
         static_cast<std::size_t>(head > ticket ? 0 : ticket + 1 - head);
}

void CCThreadSafeLogMsgManagedList::AwaitSlot(Slot& slot, std::uint64_t ticket) {
  while (slot.sequence.load(std::memory_order_acquire) != ticket) {
    if (m_lock.Lock(false)) {
      DrainRing(false);
      m_lock.Unlock();
    }
    std::this_thread::yield();
  }
}

void CCThreadSafeLogMsgManagedList::DrainRing(bool all) {
  const std::uint64_t end = all ? m_tickets.load() : std::numeric_limits<std::uint64_t>::max();
  std::uint64_t head = m_ringHead.load(std::memory_order_relaxed);
  while (head != end) {
    Slot& slot = m_ring[SlotIndex(head)];
    if (slot.sequence.load(std::memory_order_acquire) != head + 1) {
      if (!all) break;
      std::this_thread::yield();
      continue;
    }
    m_messages.push_back(PendingLogMsg::Adopt(*slot.message));
    slot.sequence.store(head + kRingSize, std::memory_order_release);
    ++head;
  }
  // The list's count before the ring's: a reader that sees the new head sees the new count.
  m_queued.store(m_messages.size());
  m_ringHead.store(head);
}

std::size_t CCThreadSafeLogMsgManagedList::Count() const {
  return WaitingCount() + m_taken.load();
}

std::size_t CCThreadSafeLogMsgManagedList::WaitingCount() const {
  // The head first, then the list's count, which a move stores before the head: a handle being
  // moved may be counted twice for a moment, but is never missed, and no difference goes below 0.
  const std::uint64_t head = m_ringHead.load();
  const std::size_t queued = m_queued.load();
  return queued + static_cast<std::size_t>(m_tickets.load() - head);
}

std::size_t CCThreadSafeLogMsgManagedList::PushBackDroppingOldest(CCBaseLog& message,
                                                                  std::size_t limit) {
  PendingLogMsg entry(message);
  std::vector<PendingLogMsg> dropped;
  {
    CCAutoLock guard(m_lock);
    // Every handle pushed before this one is in the list first, so that the oldest are dropped.
    DrainRing(true);
    while (!m_messages.empty() && m_messages.size() + 1 > limit) {
      dropped.push_back(std::move(m_messages.front()));
      m_messages.pop_front();
    }
    m_dropped += static_cast<std::uint32_t>(dropped.size());
    m_messages.push_back(std::move(entry));
    m_queued.store(m_messages.size(), std::memory_order_relaxed);
  }
  return dropped.size();
}

std::deque<PendingLogMsg> CCThreadSafeLogMsgManagedList::TakeAll() {
  std::deque<PendingLogMsg> taken;
  CCAutoLock guard(m_lock);
  DrainRing(false);
  taken.swap(m_messages);
  m_queued.store(0, std::memory_order_relaxed);
  return taken;
}

std::size_t CCThreadSafeLogMsgManagedList::TakeFront(std::vector<PendingLogMsg>& out,
                                                     std::size_t max) {
  // Room is made before locking, growing geometrically, so that senders never wait for it.
  if (out.capacity() - out.size() < max)
    out.reserve(std::max(2 * out.capacity(), out.size() + max));
  std::size_t count = 0;
  {
    CCAutoLock guard(m_lock);
    DrainRing(false);
    count = std::min(max, m_messages.size());
    const auto end = m_messages.begin() + static_cast<std::ptrdiff_t>(count);
    out.insert(out.end(), std::make_move_iterator(m_messages.begin()),
               std::make_move_iterator(end));
    m_messages.erase(m_messages.begin(), end);
    m_queued.store(m_messages.size(), std::memory_order_relaxed);
    AddTaken(static_cast<std::ptrdiff_t>(count));
  }
  WakeWaiters();
  return count;
}

void CCThreadSafeLogMsgManagedList::MarkWritten(std::size_t count) {
  AddTaken(-static_cast<std::ptrdiff_t>(count));
  WakeWaiters();
}

void CCThreadSafeLogMsgManagedList::ReturnFront(std::span<PendingLogMsg> entries) {
  {
    CCAutoLock guard(m_lock);
    m_messages.insert(m_messages.begin(), std::make_move_iterator(entries.begin()),
                      std::make_move_iterator(entries.end()));
    m_queued.store(m_messages.size(), std::memory_order_relaxed);
    AddTaken(-static_cast<std::ptrdiff_t>(entries.size()));
  }
  WakeWaiters();
}

void CCThreadSafeLogMsgManagedList::PutBackFront(std::span<PendingLogMsg> entries) {
  {
    CCAutoLock guard(m_lock);
    m_messages.insert(m_messages.begin(), std::make_move_iterator(entries.begin()),
                      std::make_move_iterator(entries.end()));
    m_queued.store(m_messages.size(), std::memory_order_relaxed);
  }
  WakeWaiters();
}

void CCThreadSafeLogMsgManagedList::WriteEnded() {
  m_waitingAfterWrite = WaitingCount();
  ++m_writesEnded;
  WakeWaiters();
}

bool CCThreadSafeLogMsgManagedList::WaitForRoom(const std::function<bool()>& ready,
                                                std::chrono::milliseconds timeout) {
  // Counted before ready() is first asked: the taking thread either sees this waiter or has made
  // its change before ready() looks.
  ++m_roomWaiters;
  bool result = false;
  {
    std::unique_lock<std::mutex> guard(m_roomLock);
    result = m_roomMade.wait_for(guard, timeout, ready);
  }
  --m_roomWaiters;
  return result;
}

void CCThreadSafeLogMsgManagedList::WakeWaiters() {
  if (m_roomWaiters.load() == 0) return;
  { std::lock_guard<std::mutex> guard(m_roomLock); }
  m_roomMade.notify_all();
}

// No read-modify-write is needed with a single writer: a message written costs a plain store.
void CCThreadSafeLogMsgManagedList::AddTaken(std::ptrdiff_t change) {
  // A negative change wraps when cast to unsigned, and the modulo sum still subtracts: 5 taken
  // with change -2 stores 3.
  m_taken.store(m_taken.load(std::memory_order_relaxed) + static_cast<std::size_t>(change),
                std::memory_order_relaxed);
}
