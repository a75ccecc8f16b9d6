#pragma once

#include <functional>

// The platform side of a CCThread: creates, joins and prioritises one platform thread at a
// time. CCThreadAdapterPosix is the implementation; tests substitute their own.
class CCThreadAdapter {
 public:
  virtual ~CCThreadAdapter() = default;

  // Starts a platform thread named name that runs body. Returns false when no thread could be
  // created (body then never runs).
  virtual bool Create(const char* name, std::function<void()> body) = 0;
  // Waits until the platform thread has ended and forgets it. Called on that thread itself it
  // cannot wait; it lets the thread finish on its own instead. Without a thread it does nothing.
  virtual void Join() = 0;
  // The priority on the 0..100 scale last set, as its level's value (0, 10, 30, 50, 70, 90,
  // 100); 50 when there is no thread.
  virtual int GetPriority() const = 0;
  // Sets the priority on the 0..100 scale (applied best effort). False when there is no thread.
  virtual bool SetPriority(int percent) = 0;
};
