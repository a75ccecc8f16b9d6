/*
 * Maps the editor's output types to the engine's "LogDestination" texts and back through one
 * table, so that both directions agree, and joins lists into one comma-separated text.
 */
#include "config_manager/core/ChannelSettings.h"

#include <array>
#include <utility>

namespace {

// Other has no row: the forward lookup then falls through to "", and the reverse lookup gives
// Other for a text not listed here, such as "XLS" or, as the comparison is exact, "txt".
constexpr std::array<std::pair<OutputType, const char*>, 8> kDestinations = {{
    {OutputType::KLF, "KLF"},
    {OutputType::TXT, "TXT"},
    {OutputType::HTML, "HTML"},
    {OutputType::XML, "XML"},
    {OutputType::LogServer, "SVRCOM"},
    {OutputType::Syslog, "SYSLOG"},
    {OutputType::Journal, "JOURNAL"},
    {OutputType::Nothing, "NOTHING"},
}};

}  // namespace

const char* DestinationValue(OutputType type) {
  for (const auto& [candidate, value] : kDestinations) {
    if (candidate == type) return value;
  }
  return "";
}

std::string DestinationValue(const ChannelSettings& settings) {
  if (settings.outputType == OutputType::Other) return settings.otherDestination;
  return DestinationValue(settings.outputType);
}

OutputType OutputTypeOf(const std::string& destination) {
  for (const auto& [type, value] : kDestinations) {
    if (destination == value) return type;
  }
  return OutputType::Other;
}

std::string JoinList(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += ", ";
    joined += item;
  }
  return joined;
}
