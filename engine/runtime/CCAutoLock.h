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

// Holds the engine's single process-wide lock for its lifetime; the send of a log message runs
// entirely under it. The lock is not recursive: a thread must not nest two of these.
class CCGlobalAutoLocker : public CCAutoLock {
 public:
  CCGlobalAutoLocker();
  // The process-wide lock itself; it lives until the process ends.
  static CCLock& EngineLock();
};
