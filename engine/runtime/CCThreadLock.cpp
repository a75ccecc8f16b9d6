/*
 * Adds recursion to CCLock: the base lock is taken at the first level and released at the last.
 */
#include "engine/runtime/CCThreadLock.h"

bool CCThreadLock::Lock(bool wait) {
  const auto caller = std::this_thread::get_id();
  if (m_count.load() > 0 && m_owner.load() == caller) {
    ++m_count;
    return true;
  }
  if (!CCLock::Lock(wait)) return false;
  // Stored before the count rises: Unlock leaves the old owner in place, and that thread must not
  // see its own id with a count above 0.
  m_owner.store(caller);
  ++m_count;
  return true;
}

void CCThreadLock::Unlock() {
  if (m_owner.load() != std::this_thread::get_id() || m_count.load() <= 0) return;
  if (--m_count == 0) CCLock::Unlock();
}
