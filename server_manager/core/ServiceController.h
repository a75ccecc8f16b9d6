#pragma once

#include <memory>
#include <string>

// Starts, stops and watches the log server service. Every operation returns at once; a later
// IsServiceRunning shows the new state. Failures come back as false with the controller's own
// error text. Not thread-safe: one thread (the manager's window) uses a controller.
class ServiceController {
 public:
  virtual ~ServiceController() = default;

  // Whether the service runs now.
  virtual bool IsServiceRunning() = 0;
  // Starts the service. False with the reason in error.
  virtual bool StartService(std::string& error) = 0;
  // Asks the service to stop. False with the reason in error.
  virtual bool StopService(std::string& error) = 0;
};

// Whether systemd manages this machine (/run/systemd/system exists).
bool SystemdRuns();

// What starts and stops the server: systemd's orxlogserver.service when systemd runs, otherwise
// serverProgram started by this user, recorded in a pidfile beside the server's default socket.
std::unique_ptr<ServiceController> MakeServiceController(const std::string& serverProgram);
