#include "engine/runtime/CCLock.h"

#include "engine/base/HotPath.h"

namespace {

// About a microsecond or two of polling before a waiting thread goes to sleep.
constexpr int kSpins = 100;

// Tells the processor that this is a polling loop, which spares the other hardware thread of the
// core and the memory bus.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace

ORX_HOT_PATH bool CCLock::Lock(bool wait) {
  int expected = kFree;
  if (m_state.compare_exchange_strong(expected, kHeld, std::memory_order_acquire)) return true;
  if (!wait) return false;
  if (TrySpinning()) return true;
  // Marked as having sleepers before sleeping, so that the releasing thread wakes one; a thread
  // that takes the lock this way keeps the mark, since others may still sleep.
  while (m_state.exchange(kHeldWithSleepers, std::memory_order_acquire) != kFree) {
    m_state.wait(kHeldWithSleepers, std::memory_order_relaxed);
  }
  return true;
}

bool CCLock::TrySpinning() {
  for (int spin = 0; spin < kSpins; ++spin) {
    CpuRelax();
    int expected = kFree;
    if (m_state.load(std::memory_order_relaxed) == kFree &&
        m_state.compare_exchange_weak(expected, kHeld, std::memory_order_acquire)) {
      return true;
    }
  }
  return false;
}

ORX_HOT_PATH void CCLock::Unlock() {
  if (m_state.exchange(kFree, std::memory_order_release) == kHeldWithSleepers) {
    m_state.notify_one();
  }
}
