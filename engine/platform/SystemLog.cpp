/*
 * Formats a message as a syslog record and sends it as one datagram. Report opens and closes its
 * own socket on each call and changes no member, so concurrent calls share no descriptor. A
 * failure shows only in its return value.
 */
#include "engine/platform/SystemLog.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "engine/platform/LocalTime.h"
#include "engine/platform/WallClock.h"

namespace orx::platform {

namespace {

constexpr std::size_t kMaxMessageBytes = 8192;

// Combines facility and severity into the number at the head of the record: LOG_USER (8) with
// LOG_ERR (3) gives 11, a warning 12 and information 14.
int Priority(SystemLogSeverity severity) {
  switch (severity) {
    case SystemLogSeverity::Error:
      return LOG_USER | LOG_ERR;
    case SystemLogSeverity::Warning:
      return LOG_USER | LOG_WARNING;
    case SystemLogSeverity::Information:
      break;
  }
  return LOG_USER | LOG_INFO;
}

}  // namespace

SystemLog::SystemLog(std::string ident, std::string socketPath)
    : m_ident(std::move(ident)), m_socketPath(std::move(socketPath)) {}

std::string SystemLog::FormatRecord(SystemLogSeverity severity, std::string_view message) const {
  // The month is named in English whatever locale the application has set, as the record form
  // requires.
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm now{};
  ToLocalTime(CurrentTimeSeconds(), now);
  char timestamp[32];
  // The day is padded with a blank, not a zero, as in "Mar  5 09:07:02".
  std::snprintf(timestamp, sizeof timestamp, "%s %2d %02d:%02d:%02d", kMonths[now.tm_mon % 12],
                now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
  std::string record = "<" + std::to_string(Priority(severity)) + ">" + timestamp + " " + m_ident +
                       "[" + std::to_string(getpid()) + "]: ";
  // The limit counts bytes of the message alone; the header comes on top.
  record.append(message.substr(0, kMaxMessageBytes));
  return record;
}

bool SystemLog::Report(SystemLogSeverity severity, std::string_view message) const {
  sockaddr_un address{};
  // The terminating NUL is copied as well, so a path that fills sun_path completely does not fit.
  if (m_socketPath.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, m_socketPath.c_str(), m_socketPath.size() + 1);

  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const std::string record = FormatRecord(severity, message);
  // MSG_DONTWAIT makes a full log socket fail at once instead of holding up the caller.
  const ssize_t sent = sendto(fd, record.data(), record.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                              reinterpret_cast<const sockaddr*>(&address), sizeof address);
  close(fd);
  return sent == static_cast<ssize_t>(record.size());
}

}  // namespace orx::platform
