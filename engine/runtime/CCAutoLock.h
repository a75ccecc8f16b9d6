#pragma once

#include "engine/runtime/CCLock.h"

// Holds a lock for the lifetime of the object: takes it (waiting) on construction and releases
// it on destruction.
class CCAutoLock {
 public:
  explicit CCAutoLock(CCLock& lock) : m_lock(lock) { m_lock.Lock(true); }
  CCAutoLock(const CCAutoLock&) = delete;
  CCAutoLock& operator=(const CCAutoLock&) = delete;
  ~CCAutoLock() { m_lock.Unlock(); }

 private:
  CCLock& m_lock;
};
