/*
 * Alternates polls with a wait that a stop request cuts short.
 */
#include "viewer/core/CCLogWatcher.h"

#include <chrono>

CCLogWatcher::~CCLogWatcher() {
  Stop();
}

void CCLogWatcher::WakeUp() {
  {
    // Without this lock, a stop could fall between the waiter's check and its sleep, and go
    // unnoticed until the timeout.
    std::lock_guard lock(m_sleepLock);
    m_stopRequested.store(true);
  }
  m_sleep.notify_all();
}

void CCLogWatcher::Run() {
  while (IsRunning()) {
    Poll();
    std::unique_lock lock(m_sleepLock);
    m_sleep.wait_for(lock, std::chrono::milliseconds(kPollPeriodMs),
                     [this] { return StopRequested(); });
  }
}
