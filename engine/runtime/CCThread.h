#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "engine/runtime/CCThreadAdapter.h"
#include "engine/runtime/CCThreadLock.h"

// Base of every worker thread of the engine. A subclass supplies Run (the body) and may hook
// OnThreadStart, OnThreadExit and WakeUp. Start and Stop are called from other threads than the
// one they control; Stop must never be called from the thread it stops.
//
// Thread creation is serialised process-wide: a Start waits until the thread created by the
// previous Start has picked up its object.
class CCThread {
 public:
  CCThread();
  CCThread(const CCThread&) = delete;
  CCThread& operator=(const CCThread&) = delete;
  // Stops a thread that is still running (see Stop). Subclasses whose body reads their own
  // members must stop in their own destructor, before those members go away.
  virtual ~CCThread();

  // Starts the thread under the given name; does nothing while it runs. The thread is marked
  // running even when the platform refuses to create it ("cannot create thread" on stderr);
  // Stop then returns at once.
  virtual void Start(const char* name);
  // Clears the running flag, calls WakeUp and waits until the body has ended. Does nothing when
  // the thread is not running. Concurrent calls for one thread are serialised.
  virtual void Stop();
  // Called by Stop after the flags are set, to release a body that waits for work.
  virtual void WakeUp();
  // First and last things run on the new thread, around Run.
  virtual void OnThreadStart();
  virtual void Run() = 0;
  virtual void OnThreadExit();

  // True from Start until Stop. Thread-safe.
  bool IsRunning() const { return m_running.load(); }
  // True after construction and after Stop. Thread-safe.
  bool IsStopped() const { return m_stopped.load(); }
  // The name given to the last Start ("" before). Not to be called during a Start.
  const char* GetName() const { return m_name.c_str(); }
  // The thread's priority on the engine's 0..100 scale (see CCThreadAdapter).
  int GetPriority() const;
  bool SetPriority(int percent);

  // Around a fork: waits until a thread being started has picked up its object and keeps
  // further starts out; released in the parent and in the child alike, so that a child never
  // inherits a start that its parent's new thread would have ended.
  static void HoldStartsForFork();
  static void ReleaseStartsAfterFork();

 protected:
  // For tests: a thread over a substitute platform adapter.
  explicit CCThread(std::unique_ptr<CCThreadAdapter> adapter);

 private:
  static void ThreadProcedure();
  void Body();

  CCThreadLock m_guard;
  std::atomic<bool> m_stopped{true};
  std::atomic<bool> m_running{false};
  std::string m_name;
  std::unique_ptr<CCThreadAdapter> m_adapter;
};
