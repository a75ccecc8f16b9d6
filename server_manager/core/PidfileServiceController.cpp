/*
 * Runs the server as a plain process and finds it again through the pidfile. Starting launches the
 * program, looks up its identity and records it; RunningServer reads that record back and checks
 * it against the live process. State, start and stop all go through RunningServer, so nothing
 * about the process is kept in memory and another controller with the same pidfile sees the same
 * server.
 */
#include "server_manager/core/PidfileServiceController.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <utility>

#include "engine/platform/FileSystem.h"
#include "engine/platform/ProcessLauncher.h"
#include "engine/platform/ServiceSupport.h"

namespace {

// Octal: full access for the owner, read and enter for the group, nothing for others.
constexpr unsigned kDirectoryMode = 0750;

// "/run/orx/a.pid" gives "/run/orx", while "/a.pid" and "a.pid" give "", which tells StartService
// that there is no directory to create.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace

PidfileServiceController::PidfileServiceController(std::string serverProgram, std::string pidfile,
                                                   std::vector<std::string> arguments)
    : m_program(std::move(serverProgram)),
      m_pidfile(std::move(pidfile)),
      m_arguments(std::move(arguments)) {}

std::optional<orx::platform::ProcessIdentity> PidfileServiceController::RunningServer() const {
  std::ifstream file(m_pidfile);
  orx::platform::ProcessIdentity recorded;
  // A missing, empty or malformed pidfile counts as no server, not as an error.
  if (!(file >> recorded.pid >> recorded.startTime)) return std::nullopt;
  if (!orx::platform::IsProcessRunning(recorded)) return std::nullopt;
  return recorded;
}

bool PidfileServiceController::IsServiceRunning() {
  return RunningServer().has_value();
}

bool PidfileServiceController::StartService(std::string& error) {
  if (const auto running = RunningServer()) {
    error = m_program + " is already running (pid " + std::to_string(running->pid) + ")";
    return false;
  }
  const std::string directory = DirectoryOf(m_pidfile);
  if (!directory.empty() && !orx::platform::EnsureDirectory(directory, kDirectoryMode)) {
    error = "cannot create the directory " + directory;
    return false;
  }
  std::string reason;
  const int pid = orx::platform::StartProgram(m_program, m_arguments, reason);
  if (pid == 0) {
    error = "cannot start " + m_program + ": " + reason;
    return false;
  }
  // The pid alone is not enough for the record: the start time has to come from the live process.
  const auto server = orx::platform::FindProcess(pid);
  if (!server) {
    error = m_program + " ended right after its start";
    return false;
  }
  if (Record(*server, error)) return true;
  // A server nobody can find again must not be left running.
  orx::platform::TerminateProcess(pid, reason);
  return false;
}

bool PidfileServiceController::Record(const orx::platform::ProcessIdentity& server,
                                      std::string& error) const {
  std::ofstream file(m_pidfile, std::ios::trunc);
  file << server.pid << ' ' << server.startTime << '\n';
  // Closing first flushes the buffered text, so a write that fails only then, as on a full disk,
  // still shows in the check below.
  file.close();
  if (file) return true;
  error = "cannot write the pidfile " + m_pidfile + ": " + std::strerror(errno);
  return false;
}

bool PidfileServiceController::StopService(std::string& error) {
  const auto running = RunningServer();
  if (!running) {
    error = m_program + " is not running";
    return false;
  }
  std::string reason;
  if (!orx::platform::TerminateProcess(running->pid, reason)) {
    error = "cannot stop " + m_program + " (pid " + std::to_string(running->pid) + "): " + reason;
    return false;
  }
  // Reached only when the termination request succeeded; after a failure the record stays, so a
  // later stop can still find the process.
  orx::platform::RemoveFile(m_pidfile);
  return true;
}
