#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/ProcessStatus.h"
#include "server_manager/core/ServiceController.h"

// The service without a service manager: the server program started detached (a session of its
// own, so it outlives the manager) and recorded in a pidfile ("<pid> <start time>"), stopped with
// SIGTERM. A process is taken for the recorded one only while its pid and start time both match,
// so a stale pidfile never makes a later, unrelated process look like the server.
class PidfileServiceController : public ServiceController {
 public:
  // serverProgram: path or name on PATH; arguments: what the server is started with.
  PidfileServiceController(std::string serverProgram, std::string pidfile,
                           std::vector<std::string> arguments);

  bool IsServiceRunning() override;
  bool StartService(std::string& error) override;
  bool StopService(std::string& error) override;

  const std::string& Pidfile() const { return m_pidfile; }

 private:
  // The recorded process while it runs.
  std::optional<orx::platform::ProcessIdentity> RunningServer() const;
  bool Record(const orx::platform::ProcessIdentity& server, std::string& error) const;

  std::string m_program;
  std::string m_pidfile;
  std::vector<std::string> m_arguments;
};
