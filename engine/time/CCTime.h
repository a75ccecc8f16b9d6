#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <string>

#include "engine/time/CCDeltaTime.h"
#include "engine/time/CCTimeBase.h"

// A point in time: whole seconds since 1970-01-01 00:00:00 UTC. A negative value means "no valid
// time"; it formats as dashes. Calendar fields and texts are in the machine's local time.
//
// Each Format... operation writes into a buffer of its own inside the object and returns a
// pointer to it; the text stays valid until the same operation runs again on the same object or the
// object goes away. Copies carry value and buffers. An object is not safe for concurrent use;
// distinct objects are independent.
class CCTime : public CCTimeBase {
 public:
  // The current time of the system clock.
  CCTime();
  // A given number of seconds since 1970 (negative: invalid).
  template <std::integral T>
  explicit CCTime(T seconds) : CCTimeBase(static_cast<std::int64_t>(seconds)) {}
  // A time read with Parse; a text that does not parse gives the invalid time -1.
  explicit CCTime(const char* text);

  bool IsValid() const { return m_seconds >= 0; }

  // Arithmetic on the seconds; a result below 0 is the invalid time.
  CCDeltaTime operator-(const CCTime& other) const {
    return CCDeltaTime(m_seconds - other.m_seconds);
  }
  CCTime operator+(const CCDeltaTime& delta) const { return CCTime(m_seconds + delta.Seconds()); }
  CCTime operator-(const CCDeltaTime& delta) const { return CCTime(m_seconds - delta.Seconds()); }
  CCTime& operator+=(const CCDeltaTime& delta);
  CCTime& operator-=(const CCDeltaTime& delta);

  // Only the value takes part in comparisons.
  bool operator==(const CCTime& other) const { return m_seconds == other.m_seconds; }
  std::strong_ordering operator<=>(const CCTime& other) const {
    return m_seconds <=> other.m_seconds;
  }

  // "07.03.2012 14:05:09"; invalid: "--.--.---- --:--:--".
  const char* FormatDateTime();
  // "20120307"; invalid: "--------".
  const char* FormatDate();
  // Year, month and day joined by separator ('_': "2012_03_07"); invalid: "----_--_--".
  const char* FormatDateSeparated(char separator);
  // "140509"; invalid: "------".
  const char* FormatTime();

  // Local calendar fields (day 1-31, month 1-12, four-digit year). False, with every field 0, for
  // an invalid time or one the system cannot convert.
  bool GetParts(int& day, int& month, int& year, int& hour, int& minute, int& second) const;
  // Sets the time from local calendar fields. Fails, leaving the value unchanged, unless day is
  // 1-31, month 1-12 and year at least 1970; hour, minute, second and day overflow roll over.
  // A conversion that lands before 1970 sets the time to 0 and returns false.
  bool SetParts(int day, int month, int year, int hour, int minute, int second);
  // SetParts with a new date and the current time of day (midnight for an invalid time).
  bool SetDate(int day, int month, int year);
  // SetParts with a new time of day and the current date; false, unchanged, for an invalid time.
  bool SetTimeOfDay(int hour, int minute, int second);
  // Reads "day.month.year hour:minute:second" (for example "7.3.2012 14:05:09"), then SetParts.
  // All six numbers must be present; text after them is ignored. On failure the value is unchanged.
  bool Parse(const char* text);

 private:
  const char* Format(const char* pattern, const char* invalidText, std::string& buffer) const;

  std::string m_dateTimeText;
  std::string m_dateText;
  std::string m_timeText;
  std::string m_dateSeparatedText;
};
