/*
 * Turns command-line times into seconds since 1970 UTC and such seconds back into ISO text. A '.'
 * anywhere in the argument sends it to CCTime; all other text goes to ParseIso, which moves one
 * position through the text and accepts it only when nothing is left over. Without a zone the
 * platform's local time conversion gives the result; with one, the seconds are computed here from
 * the calendar date and the offset.
 */
#include "cli/TimeArgument.h"

#include <cstdio>
#include <ctime>
#include <string_view>

#include "engine/platform/LocalTime.h"
#include "engine/time/CCTime.h"

namespace {

// Reads exactly count digits at text[position]; advances position.
bool ReadDigits(std::string_view text, std::size_t& position, std::size_t count, int& value) {
  // On failure position stays where it was, but value may already be overwritten.
  if (position + count > text.size()) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[position + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  position += count;
  return true;
}

bool Expect(std::string_view text, std::size_t& position, char c) {
  if (position >= text.size() || text[position] != c) return false;
  ++position;
  return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day) {
  // Years are counted from March, so the leap day falls at the end of a year. January and February
  // therefore belong to the year before: 1970-01-01 becomes day 306 of year 1969.
  year -= month <= 2 ? 1 : 0;
  // Rounds down for negative years too: January of year 0 becomes year -1 and era -1, which keeps
  // yearOfEra within 0 to 399.
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yearOfEra = year - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days. For 1970-01-01, 4 * 146097 + 135080 - 719468 = 0.
  return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

std::optional<std::int64_t> ParseIso(std::string_view text) {
  std::size_t at = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ReadDigits(text, at, 4, year) || !Expect(text, at, '-') || !ReadDigits(text, at, 2, month) ||
      !Expect(text, at, '-') || !ReadDigits(text, at, 2, day)) {
    return std::nullopt;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
    ++at;
    if (!ReadDigits(text, at, 2, hour) || !Expect(text, at, ':') ||
        !ReadDigits(text, at, 2, minute)) {
      return std::nullopt;
    }
    // The comma expression steps over the ':' before reading, so a colon without two digits after
    // it is an error, while leaving the seconds out altogether is not.
    if (at < text.size() && text[at] == ':' && !(++at, ReadDigits(text, at, 2, second))) {
      return std::nullopt;
    }
    if (hour > 23 || minute > 59 || second > 60) return std::nullopt;
  }
  if (at == text.size()) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    const std::int64_t seconds = orx::platform::FromLocalTime(parts);
    return seconds >= 0 ? std::optional(seconds) : std::nullopt;
  }
  int offset = 0;
  if (text[at] == 'Z' && at + 1 == text.size()) {
    offset = 0;
  } else if (text[at] == '+' || text[at] == '-') {
    const int sign = text[at++] == '-' ? -1 : 1;
    int offsetHours = 0, offsetMinutes = 0;
    if (!ReadDigits(text, at, 2, offsetHours)) return std::nullopt;
    // The colon is optional, so "+0200" and "+02:00" both pass.
    if (at < text.size() && text[at] == ':') ++at;
    if (!ReadDigits(text, at, 2, offsetMinutes) || at != text.size()) return std::nullopt;
    if (offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
    offset = sign * (offsetHours * 3600 + offsetMinutes * 60);
  } else {
    return std::nullopt;
  }
  // The offset is how far local time is ahead of UTC, hence subtracted: 13:02:03+02:00 is 11:02:03
  // UTC.
  const std::int64_t seconds = DaysFromCivil(year, month, day) * 86400 + std::int64_t{hour} * 3600 +
                               std::int64_t{minute} * 60 + second - offset;
  return seconds >= 0 ? std::optional(seconds) : std::nullopt;
}

}  // namespace

std::optional<std::int64_t> ParseTimeArgument(const std::string& text) {
  if (text.find('.') != std::string::npos) {
    CCTime time;
    if (!time.Parse(text.c_str())) return std::nullopt;
    return time.Seconds();
  }
  return ParseIso(text);
}

std::string FormatIsoTime(std::int64_t seconds) {
  std::string text;
  if (!orx::platform::FormatLocalTime(seconds, "%Y-%m-%dT%H:%M:%S%z", text)) return {};
  // strftime gives "+0200"; ISO 8601 with separators wants "+02:00".
  if (text.size() < 5) return text;
  const std::size_t minutes = text.size() - 2;
  return text.substr(0, minutes) + ":" + text.substr(minutes);
}
