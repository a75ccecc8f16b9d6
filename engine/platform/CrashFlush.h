#pragma once

#include <chrono>

namespace orx::platform {

// Gives a dying process a bounded moment to write out what it holds. While installed, a fatal
// signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) or std::terminate wakes a flusher thread of
// this class, which runs the installed flush function; the faulting thread waits for it at most
// the bound, then the process goes on as it would have without this class: the disposition that
// was in place before Install is restored and the signal raised again (the default action, with
// its core dump, or the application's own handler), and std::terminate calls the terminate
// handler that was in place before.
//
// The signal handler itself only writes to a pipe and polls another one (both async-signal-safe);
// every lock the flush needs is taken on the flusher thread, so a lock that the faulting thread
// holds costs at most the bound. A second fault while a flush runs (on any thread, the flusher's
// included) gives up at once and goes straight to the previous disposition.
//
// Install and Uninstall are called by one owner (the library, under its lock); they are not
// thread-safe with each other. After fork() the child has no flusher thread: the handlers are
// taken down there automatically and may be installed anew.
class CrashFlush {
 public:
  // Writes out what is pending, on the flusher thread, giving up at the deadline.
  using FlushFunction = void (*)(std::chrono::steady_clock::time_point deadline);

  // Starts the flusher thread and installs the handlers with sigaction, keeping the previous
  // dispositions and terminate handler to chain to. False (nothing installed) when the pipes or
  // the thread cannot be made. Installing twice keeps the first installation.
  static bool Install(FlushFunction flush, std::chrono::milliseconds bound);
  // Restores each previous disposition whose slot still holds this class's handler (a handler
  // installed later by the application is left in place), then stops the flusher thread.
  static void Uninstall();
  static bool Installed();
};

}  // namespace orx::platform
