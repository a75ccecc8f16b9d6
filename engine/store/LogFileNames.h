#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CCTime;

// Characters of the creation stamp "yyyymmddHHMMSS" that starts every log file name.
inline constexpr std::size_t kLogFileStampLength = 14;

// Names of the log directory layout, all from local time: the day directory "LOG_yyyy_mm_dd",
// the run directory "RUNyyyymmddHHMMSS" and the log file "yyyymmddHHMMSS.<extension>".
std::string DayDirectoryName(const CCTime& runStart);
std::string RunDirectoryName(const CCTime& runStart);
std::string LogFileName(const CCTime& creation, std::string_view extension);

// The creation date "dd.mm.yyyy", time "HH:MM:SS" and both joined by a blank, as read from
// the first 14 characters of a log file name.
struct CreationTexts {
  std::string date;
  std::string time;
  std::string dateTime;
};
// Empty texts when the name is shorter than 14 characters.
CreationTexts CreationTextsFromName(std::string_view fileName);
// The same texts from a time value.
CreationTexts CreationTextsFromTime(const CCTime& creation);
