/*
 * Converts between seconds since 1970 and local calendar fields or texts. Parse reads numbers and
 * separators with two small scanners and passes them to SetParts, which checks and converts the
 * fields. SetDate and SetTimeOfDay end there too, after GetParts has supplied the half that stays.
 * The public formatters go through Format, each with its own pattern, placeholder and buffer.
 */
#include "engine/time/CCTime.h"

#include <cctype>
#include <climits>
#include <ctime>

#include "engine/base/HotPath.h"
#include "engine/platform/LocalTime.h"
#include "engine/platform/WallClock.h"

namespace {

// Reads a decimal integer the way the "%d" conversion does: leading white space skipped, an
// optional sign, at least one digit. Values outside int fail instead of overflowing.
bool ScanInt(const char*& cursor, int& value) {
  while (std::isspace(static_cast<unsigned char>(*cursor))) ++cursor;
  bool negative = false;
  // The cursor steps over either sign; only '-' sets negative.
  if (*cursor == '+' || *cursor == '-') negative = *cursor++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*cursor))) return false;
  long long magnitude = 0;
  while (std::isdigit(static_cast<unsigned char>(*cursor))) {
    magnitude = magnitude * 10 + (*cursor++ - '0');
    // One more than INT_MAX is let through because -2147483648 has that magnitude; the positive
    // 2147483648 fails below. Testing after every digit keeps magnitude from overflowing on long
    // input.
    if (magnitude > static_cast<long long>(INT_MAX) + 1) return false;
  }
  const long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT_MAX) return false;
  value = static_cast<int>(signedValue);
  return true;
}

// Matches one literal character of the pattern; a blank in the pattern matches any run of white
// space, including none.
bool ScanLiteral(const char*& cursor, char literal) {
  if (literal == ' ') {
    while (std::isspace(static_cast<unsigned char>(*cursor))) ++cursor;
    return true;
  }
  if (*cursor != literal) return false;
  ++cursor;
  return true;
}

}  // namespace

ORX_HOT_PATH CCTime::CCTime() : CCTimeBase(orx::platform::CurrentTimeSeconds()) {}

// The value must be -1 before Parse runs, since a failed scan or range check leaves m_seconds as
// it is.
CCTime::CCTime(const char* text) : CCTimeBase(-1) {
  Parse(text);
}

// Only the seconds change; a text returned by an earlier format call still shows the old time
// until that call is repeated.
CCTime& CCTime::operator+=(const CCDeltaTime& delta) {
  m_seconds += delta.Seconds();
  return *this;
}

CCTime& CCTime::operator-=(const CCDeltaTime& delta) {
  m_seconds -= delta.Seconds();
  return *this;
}

const char* CCTime::Format(const char* pattern, const char* invalidText,
                           std::string& buffer) const {
  // The placeholder is copied into buffer as well, so the returned pointer refers to the object's
  // own memory in both cases.
  if (!IsValid() || !orx::platform::FormatLocalTime(m_seconds, pattern, buffer))
    buffer = invalidText;
  return buffer.c_str();
}

const char* CCTime::FormatDateTime() {
  return Format("%d.%m.%Y %H:%M:%S", "--.--.---- --:--:--", m_dateTimeText);
}

const char* CCTime::FormatDate() {
  return Format("%Y%m%d", "--------", m_dateText);
}

const char* CCTime::FormatTime() {
  return Format("%H%M%S", "------", m_timeText);
}

const char* CCTime::FormatDateSeparated(char separator) {
  // A '%' separator is written literally, not taken for a conversion.
  const std::string sep = separator == '%' ? std::string("%%") : std::string(1, separator);
  const std::string pattern = "%Y" + sep + "%m" + sep + "%d";
  // The placeholder is not a conversion pattern, so a '%' separator stays single here:
  // "----%--%--".
  const std::string dashes =
      "----" + std::string(1, separator) + "--" + std::string(1, separator) + "--";
  return Format(pattern.c_str(), dashes.c_str(), m_dateSeparatedText);
}

bool CCTime::GetParts(int& day, int& month, int& year, int& hour, int& minute, int& second) const {
  std::tm parts{};
  if (!IsValid() || !orx::platform::ToLocalTime(m_seconds, parts)) {
    day = month = year = hour = minute = second = 0;
    return false;
  }
  day = parts.tm_mday;
  // std::tm counts months from 0 and years from 1900, so March 2012 is stored as 2 and 112.
  month = parts.tm_mon + 1;
  year = parts.tm_year + 1900;
  hour = parts.tm_hour;
  minute = parts.tm_min;
  second = parts.tm_sec;
  return true;
}

bool CCTime::SetParts(int day, int month, int year, int hour, int minute, int second) {
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1970) return false;
  std::tm parts{};
  parts.tm_mday = day;
  parts.tm_mon = month - 1;
  parts.tm_year = year - 1900;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  const std::int64_t seconds = orx::platform::FromLocalTime(parts);
  // Local midnight of 1 January 1970 at UTC+1 is -3600 seconds, which would read as an invalid
  // time, so 0 is stored instead.
  if (seconds < 0) {
    m_seconds = 0;
    return false;
  }
  m_seconds = seconds;
  return true;
}

bool CCTime::SetDate(int day, int month, int year) {
  int oldDay, oldMonth, oldYear, hour, minute, second;
  // The result needs no check: on failure the three time fields are 0, and the date fields are not
  // used.
  GetParts(oldDay, oldMonth, oldYear, hour, minute, second);
  return SetParts(day, month, year, hour, minute, second);
}

bool CCTime::SetTimeOfDay(int hour, int minute, int second) {
  int day, month, year, oldHour, oldMinute, oldSecond;
  // An invalid time has no date to keep, so this stops before SetParts.
  if (!GetParts(day, month, year, oldHour, oldMinute, oldSecond)) return false;
  return SetParts(day, month, year, hour, minute, second);
}

bool CCTime::Parse(const char* text) {
  if (text == nullptr) return false;
  static constexpr char kSeparators[] = {'.', '.', ' ', ':', ':'};
  int numbers[6] = {};
  const char* cursor = text;
  // Separator i - 1 stands before number i. The numbers go into a local array, so a text that
  // breaks off halfway has not touched m_seconds.
  for (int i = 0; i < 6; ++i) {
    if (i > 0 && !ScanLiteral(cursor, kSeparators[i - 1])) return false;
    if (!ScanInt(cursor, numbers[i])) return false;
  }
  return SetParts(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]);
}
