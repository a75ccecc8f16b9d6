/*
 * Turns numbers and level bit masks into text; each number is built in a temporary CCStrStream,
 * whose view is copied into a string before that stream is destroyed.
 */
#include "engine/logging/LogValueFormat.h"

#include "engine/base/CCStrStream.h"

std::string FormatInt(int value) {
  return std::string(CCStrStream().AppendInt(value).View());
}

std::string FormatDouble(double value) {
  return std::string(CCStrStream().AppendDouble(value).View());
}

std::string FormatFloat(float value) {
  return std::string(CCStrStream().AppendFloat(value).View());
}

std::string_view FormatLevelName(int level) {
  static constexpr std::string_view kNames[] = {"INFO", "WARNING", "ERROR", "ALARM"};
  // -1 has all bits set, so without this test it would come out as "ALARM".
  if (level < 0) return "-";
  // Highest bit first: level 6 (2 + 4) gives "ERROR".
  for (int bit = 3; bit >= 0; --bit) {
    if ((level & (1 << bit)) != 0) return kNames[bit];
  }
  return "-";
}

std::string FormatLevelLetters(int level) {
  std::string text = "IWEA";
  for (int bit = 0; bit < 4; ++bit) {
    // Level 5 (1 + 4) gives "I-E-".
    if ((level & (1 << bit)) == 0) text[static_cast<std::size_t>(bit)] = '-';
  }
  return text;
}
