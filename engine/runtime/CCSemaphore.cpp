/*
 * Builds a counting semaphore from a mutex, a count and a condition variable; the wait predicate
 * absorbs spurious wake-ups.
 */
#include "engine/runtime/CCSemaphore.h"

bool CCSemaphore::Wait(bool /*wait*/) {
  std::unique_lock guard(m_mutex);
  m_signalled.wait(guard, [this] { return m_count > 0; });
  --m_count;
  return true;
}

void CCSemaphore::Signal() {
  {
    std::lock_guard guard(m_mutex);
    ++m_count;
  }
  m_signalled.notify_one();
}
