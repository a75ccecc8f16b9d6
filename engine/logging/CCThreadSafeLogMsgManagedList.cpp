#include "engine/logging/CCThreadSafeLogMsgManagedList.h"

#include <algorithm>
#include <iterator>

#include "engine/base/HotPath.h"
#include "engine/runtime/CCAutoLock.h"

ORX_HOT_PATH std::size_t CCThreadSafeLogMsgManagedList::PushBack(CCBaseLog& message) {
  PendingLogMsg entry(message);
  CCAutoLock guard(m_lock);
  m_messages.push_back(std::move(entry));
  return m_messages.size();
}

std::size_t CCThreadSafeLogMsgManagedList::Count() const {
  CCAutoLock guard(m_lock);
  return m_messages.size() + m_taken.load();
}

std::size_t CCThreadSafeLogMsgManagedList::WaitingCount() const {
  CCAutoLock guard(m_lock);
  return m_messages.size();
}

std::size_t CCThreadSafeLogMsgManagedList::PushBackDroppingOldest(CCBaseLog& message,
                                                                  std::size_t limit) {
  PendingLogMsg entry(message);
  std::vector<PendingLogMsg> dropped;
  {
    CCAutoLock guard(m_lock);
    while (!m_messages.empty() && m_messages.size() + 1 > limit) {
      dropped.push_back(std::move(m_messages.front()));
      m_messages.pop_front();
    }
    m_dropped += static_cast<std::uint32_t>(dropped.size());
    m_messages.push_back(std::move(entry));
  }
  return dropped.size();
}

std::deque<PendingLogMsg> CCThreadSafeLogMsgManagedList::TakeAll() {
  std::deque<PendingLogMsg> taken;
  CCAutoLock guard(m_lock);
  taken.swap(m_messages);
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
    count = std::min(max, m_messages.size());
    const auto end = m_messages.begin() + static_cast<std::ptrdiff_t>(count);
    out.insert(out.end(), std::make_move_iterator(m_messages.begin()),
               std::make_move_iterator(end));
    m_messages.erase(m_messages.begin(), end);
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
    AddTaken(-static_cast<std::ptrdiff_t>(entries.size()));
  }
  WakeWaiters();
}

void CCThreadSafeLogMsgManagedList::PutBackFront(std::span<PendingLogMsg> entries) {
  {
    CCAutoLock guard(m_lock);
    m_messages.insert(m_messages.begin(), std::make_move_iterator(entries.begin()),
                      std::make_move_iterator(entries.end()));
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
  m_taken.store(m_taken.load(std::memory_order_relaxed) + static_cast<std::size_t>(change),
                std::memory_order_relaxed);
}
