#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace orx::platform {

// Calendar conversion in the machine's local time zone (TZ or /etc/localtime), with daylight-saving
// time as the system decides. All functions are thread-safe.

// Seconds since 1970-01-01 00:00:00 UTC to local calendar fields. False when the value cannot be
// represented as a calendar time (out of range).
bool ToLocalTime(std::int64_t seconds, std::tm& parts);

// Local calendar fields to seconds since 1970 UTC. Fields out of their usual ranges roll over
// (31 February is 2 or 3 March); tm_isdst is ignored and decided by the system. A negative result
// means the time lies before 1970 or cannot be converted.
std::int64_t FromLocalTime(const std::tm& parts);

// Formats seconds as local time with a strftime format into out. False (out emptied) when the time
// cannot be converted or the text would exceed 255 characters.
bool FormatLocalTime(std::int64_t seconds, const char* format, std::string& out);

}  // namespace orx::platform
