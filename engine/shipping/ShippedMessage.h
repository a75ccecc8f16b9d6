#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class CCBaseLog;

// The parts of a log message that the shipping outputs (syslog, journal) pass on. Views into the
// message: valid while the message is held and done.
struct ShippedMessage {
  std::int16_t level = 0;
  std::int64_t time = 0;  // seconds since 1970 UTC
  std::string_view module;
  std::string_view logCase;
  std::string_view text;  // without the parameter block, which travels as separate fields
  const std::map<std::string, std::string>* parameters = nullptr;  // null when none

  static ShippedMessage From(CCBaseLog& message);
};

// The syslog severity of a level bit set: the most severe named bit decides (alarm 2 critical,
// error 3, warning 4, info 6); a level without a named bit is 5 (notice).
int SyslogSeverity(std::int16_t level);

// Seconds since 1970 as an RFC 3339 time in UTC ("2026-12-15T01:02:03Z").
std::string Rfc3339Utc(std::int64_t seconds);
