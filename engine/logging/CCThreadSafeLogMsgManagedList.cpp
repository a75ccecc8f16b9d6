#include "engine/logging/CCThreadSafeLogMsgManagedList.h"

std::size_t CCThreadSafeLogMsgManagedList::PushBack(const OrxLogMsg& message) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_messages.push_back(message);
  return m_messages.size();
}

void CCThreadSafeLogMsgManagedList::PushFront(const OrxLogMsg& message) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_messages.push_front(message);
}

bool CCThreadSafeLogMsgManagedList::PopFront(OrxLogMsg& message) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_messages.empty()) return false;
  message = m_messages.front();
  m_messages.pop_front();
  return true;
}

std::size_t CCThreadSafeLogMsgManagedList::Count() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_messages.size();
}

std::vector<OrxLogMsg> CCThreadSafeLogMsgManagedList::PushBackDroppingOldest(
    const OrxLogMsg& message, std::size_t limit) {
  std::vector<OrxLogMsg> dropped;
  std::lock_guard<std::mutex> guard(m_lock);
  while (!m_messages.empty() && m_messages.size() + 1 > limit) {
    dropped.push_back(m_messages.front());
    m_messages.pop_front();
  }
  m_messages.push_back(message);
  return dropped;
}

std::deque<OrxLogMsg> CCThreadSafeLogMsgManagedList::TakeAll() {
  std::lock_guard<std::mutex> guard(m_lock);
  std::deque<OrxLogMsg> all;
  all.swap(m_messages);
  return all;
}
