#include "engine/logging/LogValueFormat.h"

#include <cstdio>

std::string FormatInt(int value) {
  return std::to_string(value);
}

std::string FormatDouble(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

std::string FormatFloat(float value) {
  return FormatDouble(static_cast<double>(value));
}

std::string FormatLevelLetters(int level) {
  std::string text = "IWEA";
  for (int bit = 0; bit < 4; ++bit) {
    if ((level & (1 << bit)) == 0) text[static_cast<std::size_t>(bit)] = '-';
  }
  return text;
}
