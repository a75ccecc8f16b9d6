#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "engine/runtime/CCThread.h"

// A polling reader of a log source on a thread of its own: polls at once when started, then
// every 500 ms, until stopped. A stop also asks a poll in progress to end between two records.
class CCLogWatcher : public CCThread {
 public:
  static constexpr int kPollPeriodMs = 500;

  // Stops the thread.
  ~CCLogWatcher() override;

  void WakeUp() override;
  void Run() override;

  // Starts the thread and opens the source.
  virtual bool Open(const std::string& path) = 0;
  // Stops the thread and closes the source.
  virtual void Close() = 0;
  // Reads what was added since the last poll.
  virtual void Poll() = 0;
  // The file that follows path in its run (or its directory); "" when none.
  virtual std::string GetNextFileName(const std::string& path) = 0;
  // Reserved; returns "".
  virtual std::string GetReserved() { return {}; }
  // True when the source holds more than the last poll read.
  virtual bool HasUnreadData() = 0;

 protected:
  // True once a stop was asked for; cleared by ClearStopRequest (at open).
  bool StopRequested() const { return m_stopRequested.load(std::memory_order_relaxed); }
  void ClearStopRequest() { m_stopRequested.store(false); }

 private:
  std::atomic<bool> m_stopRequested{false};
  std::mutex m_sleepLock;
  std::condition_variable m_sleep;
};
