#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orx::platform {

// A running process as it is told apart from a later one that got the same pid: its pid and its
// start time (clock ticks since boot).
struct ProcessIdentity {
  int pid = 0;
  std::uint64_t startTime = 0;
};

// The identity of a living process; nothing when there is no such process or it has ended and
// waits to be reaped. Thread-safe.
std::optional<ProcessIdentity> FindProcess(int pid);

// Whether the process of identity still runs (same pid, same start time).
bool IsProcessRunning(const ProcessIdentity& identity);

// Asks the process to end with SIGTERM. False with the reason ("Operation not permitted") in
// error.
bool TerminateProcess(int pid, std::string& error);

// Ends this process at once with SIGKILL, as an outside kill would: no handler, no clean-up.
[[noreturn]] void KillCurrentProcess();

}  // namespace orx::platform
