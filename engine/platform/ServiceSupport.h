#pragma once

#include <string>
#include <vector>

namespace orx::platform {

// What a background service needs from the system around it: readiness and status messages to
// the service manager, sockets handed over at start, a way to wake a waiting thread (also from
// a signal handler), the stop signals and a lock file that keeps a second instance out.

// Sends one notification (for example "READY=1" or "STOPPING=1\nSTATUS=...") to the socket named
// by $NOTIFY_SOCKET. True when it was sent; false when there is no such socket or sending failed.
bool NotifyServiceManager(const std::string& state);

// The descriptors the service manager handed over ($LISTEN_FDS starting at 3, when $LISTEN_PID is
// this process); the variables are removed so that child processes do not see them.
std::vector<int> TakeInheritedSockets();

// An event counter a thread can wait on through its descriptor (poll for reading). Signal is
// async-signal-safe. Not copyable.
class WakeEvent {
 public:
  WakeEvent();
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  int Fd() const { return m_fd; }
  bool IsValid() const { return m_fd >= 0; }
  void Signal() const;
  // Resets the counter after a wake-up.
  void Drain() const;

 private:
  int m_fd;
};

// Routes SIGTERM, SIGINT and SIGHUP to StopRequested and a signal of wake; SIGPIPE is ignored.
// wake must outlive the process's handling of those signals.
void InstallStopSignals(const WakeEvent& wake);
// True once one of the stop signals arrived. Async-signal-safe.
bool StopRequested();

// Holds an exclusive lock on a file (created if needed) until destroyed; a second holder in
// another process is refused. Not copyable.
class InstanceLock {
 public:
  // Waits up to waitMs for another holder to let go. False in IsHeld when the file cannot be
  // created or another process still holds the lock.
  InstanceLock(const std::string& path, int waitMs);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  bool IsHeld() const { return m_held; }

 private:
  int m_fd = -1;
  bool m_held = false;
};

// Creates a directory with the given permission bits unless it exists, and every missing level
// above it with the same bits; false when a level cannot be created or exists as something else.
bool EnsureDirectory(const std::string& path, unsigned mode);

// The numeric user id of this process.
long CurrentUserId();

}  // namespace orx::platform
