#pragma once

#include <chrono>
#include <string>

#include "server_manager/core/ServiceController.h"

// The service as a systemd unit, driven through the systemctl command. Its state is asked at most
// once a second (a program start each time), and at once after a start or stop.
class SystemdServiceController : public ServiceController {
 public:
  // systemctl: the program to run (a path or a name on PATH); unit: the service unit.
  explicit SystemdServiceController(std::string systemctl = "systemctl",
                                    std::string unit = "orxlogserver.service");

  bool IsServiceRunning() override;
  // Error texts are what systemctl printed, or its exit status when it printed nothing.
  bool StartService(std::string& error) override;
  bool StopService(std::string& error) override;

 private:
  bool Run(const char* verb, std::string& error);

  std::string m_systemctl;
  std::string m_unit;
  bool m_running = false;
  std::chrono::steady_clock::time_point m_nextQuery{};
};
