#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// A counting semaphore. Thread-safe.
class CCSemaphore {
 public:
  explicit CCSemaphore(std::int64_t initialCount = 0) : m_count(initialCount) {}
  CCSemaphore(const CCSemaphore&) = delete;
  CCSemaphore& operator=(const CCSemaphore&) = delete;
  virtual ~CCSemaphore() = default;

  // Waits until the count is above 0 and takes one from it. The flag is accepted for callers
  // that pass one; the wait is always without limit. Returns true.
  virtual bool Wait(bool wait = true);
  // Adds one to the count and wakes one waiting thread.
  virtual void Signal();

 private:
  std::mutex m_mutex;
  std::condition_variable m_signalled;
  std::int64_t m_count;
};
