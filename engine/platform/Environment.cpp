/*
 * Looks up environment variables and expands %NAME% references, with both paths going through
 * ReadVariable, which treats an empty value as unset.
 */
#include "engine/platform/Environment.h"

#include <cstdlib>

namespace orx::platform {

namespace {

std::optional<std::string> ReadVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace

std::optional<std::string> GetEnvironmentValue(const std::string& name) {
  std::optional<std::string> value = ReadVariable(name);
  if (value || (name != "TEMP" && name != "TMP")) return value;
  if ((value = ReadVariable("TMPDIR"))) return value;
  return std::string("/tmp");
}

std::string ExpandEnvironment(std::string_view text) {
  std::string result;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('%', pos);
    // Without an opening sign, close becomes npos as well, so one test ends the loop for both
    // cases.
    const std::size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    result.append(text.substr(pos, open - pos));
    const std::string name(text.substr(open + 1, close - open - 1));
    const std::optional<std::string> value =
        name.empty() ? std::nullopt : GetEnvironmentValue(name);
    if (value)
      result += *value;
    else
      result.append(text.substr(open, close - open + 1));
    // Scanning resumes behind the closing sign even when the pair was kept. In "50% of %X%" the
    // first pair encloses " of ", so "X%" is left without a pair and X is not expanded.
    pos = close + 1;
  }
  if (pos < text.size()) result.append(text.substr(pos));
  return result;
}

}  // namespace orx::platform
