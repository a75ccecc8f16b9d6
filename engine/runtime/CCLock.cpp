#include "engine/runtime/CCLock.h"

bool CCLock::Lock(bool wait) {
  std::unique_lock guard(m_mutex);
  if (m_held && !wait) return false;
  m_released.wait(guard, [this] { return !m_held; });
  m_held = true;
  return true;
}

void CCLock::Unlock() {
  {
    std::lock_guard guard(m_mutex);
    if (!m_held) return;
    m_held = false;
  }
  m_released.notify_one();
}
