#pragma once

#include <atomic>

// A non-recursive lock with the behaviour of a binary semaphore: any thread may release it, not
// only the one that took it, and releasing a lock that is not held has no effect.
// Thread-safe.
//
// Taking a free lock and releasing one nobody waits for cost one atomic operation each. A thread
// that finds the lock held spins briefly before it sleeps: the engine holds its locks for well
// under a microsecond, far less than putting a thread to sleep and waking it costs.
class CCLock {
 public:
  CCLock() = default;
  CCLock(const CCLock&) = delete;
  CCLock& operator=(const CCLock&) = delete;
  virtual ~CCLock() = default;

  // Takes the lock. With wait true blocks until it is free; with wait false only tries.
  // Returns whether the lock was obtained.
  virtual bool Lock(bool wait = true);
  // Releases the lock and lets one waiting thread take it.
  virtual void Unlock();

 private:
  enum State : int { kFree, kHeld, kHeldWithSleepers };

  bool TrySpinning();

  std::atomic<int> m_state{kFree};
};
