#include "config_manager/core/NameRules.h"

#include <array>
#include <string_view>

namespace {

std::string KindText(NameKind kind) {
  switch (kind) {
    case NameKind::LogChannel:
      return "A log-channel name";
    case NameKind::Module:
      return "A module name";
    case NameKind::Case:
      return "A case name";
  }
  return "A name";
}

}  // namespace

std::string NameProblem(NameKind kind, const std::string& name) {
  const std::string what = KindText(kind);
  if (name.empty()) return what + " cannot be empty.";
  if (name.find_first_of("\r\n\t") != std::string::npos) {
    return what + " cannot contain a line break or a tab.";
  }
  if (name.front() == ' ' || name.back() == ' ') {
    return what + " cannot begin or end with a blank.";
  }
  if (kind == NameKind::LogChannel) {
    if (name.find(']') != std::string::npos) return what + " cannot contain ']'.";
    constexpr std::array<std::string_view, 3> kReserved = {"StdConfig", "LoggingApplication",
                                                           "Application"};
    for (const std::string_view reserved : kReserved) {
      if (name == reserved) {
        return "'" + name + "' is a section of the engine's own settings, not a log-channel.";
      }
    }
    return "";
  }
  if (name.find(',') != std::string::npos) {
    return what + " cannot contain ',': the names are stored as a comma-separated list.";
  }
  if (name.find('\'') != std::string::npos) {
    return what + " cannot contain an apostrophe: the engine reads a value only up to one.";
  }
  return "";
}
