#include "engine/platform/ProcessStatus.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace orx::platform {

// /proc/<pid>/stat: "pid (name) state ppid ... starttime ...", starttime being the 22nd field.
// The name may hold blanks and parentheses, so the fields are counted from its last ')'.
std::optional<ProcessIdentity> FindProcess(int pid) {
  if (pid <= 0) return std::nullopt;
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return std::nullopt;
  const std::size_t nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(nameEnd + 1));
  std::string state;
  fields >> state;
  if (state == "Z" || state == "X") return std::nullopt;
  std::string skipped;
  // Fields 4 to 21 lie between the state and the start time.
  for (int field = 4; field <= 21; ++field) fields >> skipped;
  ProcessIdentity identity;
  identity.pid = pid;
  if (!(fields >> identity.startTime)) return std::nullopt;
  return identity;
}

bool IsProcessRunning(const ProcessIdentity& identity) {
  const auto found = FindProcess(identity.pid);
  return found && found->startTime == identity.startTime;
}

bool TerminateProcess(int pid, std::string& error) {
  if (pid > 0 && ::kill(pid, SIGTERM) == 0) return true;
  error = pid > 0 ? std::strerror(errno) : "no process";
  return false;
}

void KillCurrentProcess() {
  std::raise(SIGKILL);
  std::abort();
}

}  // namespace orx::platform
