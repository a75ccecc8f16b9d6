#pragma once

#include <atomic>
#include <thread>

#include "engine/runtime/CCLock.h"

// A recursive lock: the thread that holds it may take it again and must release it as often as
// it took it. Unlock from any other thread is ignored, as is an Unlock without a matching Lock.
// Thread-safe.
class CCThreadLock : public CCLock {
 public:
  bool Lock(bool wait = true) override;
  void Unlock() override;

 private:
  // Written only by the owning thread while it holds the lock; atomics let other threads look
  // at them without a data race.
  std::atomic<int> m_count{0};
  std::atomic<std::thread::id> m_owner{};
};
