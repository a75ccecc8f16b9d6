#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Reads a time given on the command line: the log's own form "day.month.year
// hour:minute:second" (local time, all six numbers), or ISO 8601 "YYYY-MM-DD", optionally
// followed by "T" (or a blank) "HH:MM" and ":SS", and by "Z" or an offset "+HH:MM" / "-HHMM";
// without an offset the time is local. Returns seconds since 1970 UTC; nothing for any other text.
std::optional<std::int64_t> ParseTimeArgument(const std::string& text);

// Seconds since 1970 as ISO 8601 local time with its offset, "2024-05-01T13:02:03+02:00".
std::string FormatIsoTime(std::int64_t seconds);
