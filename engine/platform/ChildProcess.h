#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orx::platform {

// What a finished child process left behind.
struct ChildResult {
  bool started = false;   // false: the program could not be started (`output` says why)
  bool timedOut = false;  // the child was killed after the time limit
  int exitStatus = -1;    // the exit status; 128 + the signal number when a signal ended it
  std::string output;     // standard output and standard error, at most kMaxChildOutput bytes
};

inline constexpr std::size_t kMaxChildOutput = 1 << 20;

// Runs `arguments[0]` (a path, or a name found on PATH) with `arguments` as its argument vector,
// never through a shell, in `workingDirectory` ("" for the current one), with the environment
// of this process plus `environment` (name, value pairs that replace or add). Waits at most
// `timeoutMs` milliseconds, then kills the child. Thread-safe.
ChildResult RunChildProcess(const std::vector<std::string>& arguments,
                            const std::vector<std::pair<std::string, std::string>>& environment,
                            const std::string& workingDirectory, int timeoutMs);

}  // namespace orx::platform
