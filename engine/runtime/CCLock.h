#pragma once

#include <condition_variable>
#include <mutex>

// A non-recursive lock with the behaviour of a binary semaphore: any thread may release it, not
// only the one that took it, and releasing a lock that is not held has no effect.
// Thread-safe.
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
  std::mutex m_mutex;
  std::condition_variable m_released;
  bool m_held = false;
};
