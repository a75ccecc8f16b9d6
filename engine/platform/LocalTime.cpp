/*
 * Converts between seconds since 1970 and local calendar fields with the C library, formatting by
 * way of ToLocalTime.
 */
#include "engine/platform/LocalTime.h"

#include <array>

namespace orx::platform {

bool ToLocalTime(std::int64_t seconds, std::tm& parts) {
  const std::time_t value = static_cast<std::time_t>(seconds);
  return localtime_r(&value, &parts) != nullptr;
}

std::int64_t FromLocalTime(const std::tm& parts) {
  // mktime rewrites the fields it is given, so it works on a copy.
  std::tm copy = parts;
  copy.tm_isdst = -1;
  const std::time_t value = mktime(&copy);
  // mktime reports failure as -1, which callers treat like any other time before 1970.
  return static_cast<std::int64_t>(value);
}

bool FormatLocalTime(std::int64_t seconds, const char* format, std::string& out) {
  out.clear();
  std::tm parts{};
  if (!ToLocalTime(seconds, parts)) return false;
  std::array<char, 256> buffer{};
  const std::size_t length = std::strftime(buffer.data(), buffer.size(), format, &parts);
  // strftime returns 0 for text that does not fit, so an empty result succeeds only with an empty
  // format.
  if (length == 0 && format[0] != '\0') return false;
  out.assign(buffer.data(), length);
  return true;
}

}  // namespace orx::platform
