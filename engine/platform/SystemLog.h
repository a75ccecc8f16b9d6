#pragma once

#include <string>
#include <string_view>

namespace orx::platform {

enum class SystemLogSeverity { Error, Warning, Information };

// Sends reports to the system log (journald or a syslog daemon) through its datagram socket, in
// the classic syslog record form "<priority>timestamp ident[pid]: message", facility user.
// The socket is addressed directly rather than through openlog(3), so that the library never
// changes the log identity of the application that loads it.
// Report is thread-safe, never blocks (a full or missing log socket drops the report) and
// shortens messages above 8 KiB.
class SystemLog {
 public:
  explicit SystemLog(std::string ident = "OrxLogLib", std::string socketPath = "/dev/log");

  // True when the report was handed to the log socket.
  bool Report(SystemLogSeverity severity, std::string_view message) const;

 private:
  std::string FormatRecord(SystemLogSeverity severity, std::string_view message) const;

  std::string m_ident;
  std::string m_socketPath;
};

}  // namespace orx::platform
