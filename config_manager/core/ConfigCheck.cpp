#include "config_manager/core/ConfigCheck.h"

#include <orxloglib2/OrxLogLib.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "config_manager/core/CConfigFile.h"
#include "engine/config/CCConfigWriter.h"
#include "engine/config/ConfigKeyTable.h"
#include "engine/platform/ChildProcess.h"
#include "engine/platform/FileSystem.h"

namespace {

constexpr int kWorkerTimeoutMs = 30000;
constexpr const char* kOpens = "OPENS";
constexpr const char* kFails = "FAILS";

const ConfigKey* KeyOf(const std::string& section, const std::string& key) {
  if (section == "StdConfig") return FindConfigKey(ConfigSection::StdConfig, key);
  if (section == "LoggingApplication") {
    if (const ConfigKey* found = FindConfigKey(ConfigSection::LoggingApplication, key)) {
      return found;
    }
  }
  return FindConfigKey(ConfigSection::Channel, key);
}

// A note on an integer value, or "" when the engine takes it as written and the editor accepts
// it.
std::string IntegerNote(const ConfigKey& key, const std::string& value) {
  if (value.empty()) return "";
  char* end = nullptr;
  const long long number = std::strtoll(value.c_str(), &end, 10);
  if (end == value.c_str()) {
    return "is not an integer; the engine uses " + std::string(key.engineDefault);
  }
  if (number > INT_MAX || number < INT_MIN) {
    return "is clamped to " + std::to_string(number > INT_MAX ? INT_MAX : INT_MIN);
  }
  if (number < key.minimum || number > key.maximum) {
    return "is outside the range the editor accepts (" + std::to_string(key.minimum) + " to " +
           std::to_string(key.maximum) + ")";
  }
  return "";
}

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return text;
}

// Reads the worker's lines "OPENS <index>" and "FAILS <index> <error>" into `report`.
void ReadWorkerLines(const std::string& output, const std::vector<std::string>& channels,
                     CheckReport& report) {
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string verdict;
    std::size_t index = 0;
    if (!(fields >> verdict >> index) || index >= channels.size()) continue;
    if (verdict != kOpens && verdict != kFails) continue;
    ChannelCheck check{channels[index], verdict == kOpens, ""};
    std::getline(fields >> std::ws, check.error);
    report.channels.push_back(std::move(check));
  }
}

std::vector<std::string> ChannelsOf(const CCRegionSet& config) {
  std::vector<std::string> channels;
  for (const CCPropertySet& section : config) {
    std::string name(section.GetName().View());
    if (IsChannelSection(name)) channels.push_back(std::move(name));
  }
  return channels;
}

}  // namespace

bool CheckReport::Passed() const {
  if (!failure.empty()) return false;
  for (const ChannelCheck& check : channels) {
    if (!check.opens) return false;
  }
  return true;
}

std::string CheckReport::Text() const {
  std::string text;
  for (const std::string& note : notes) text += "note: " + note + "\n";
  std::size_t failed = 0;
  for (const ChannelCheck& check : channels) {
    text += "channel '" + check.channel + "': ";
    text += check.opens ? "opens" : "does not open: " + check.error;
    text += "\n";
    failed += check.opens ? 0 : 1;
  }
  if (!failure.empty()) return text + "check failed: " + failure + "\n";
  return text + std::to_string(channels.size()) + " channel(s) checked, " + std::to_string(failed) +
         " failed to open\n";
}

std::vector<std::string> LintConfiguration(const CCRegionSet& config) {
  std::vector<std::string> notes;
  for (const CCPropertySet& section : config) {
    const std::string name(section.GetName().View());
    if (name == "Application") continue;  // kept for other programs; the engine ignores it
    for (const CCProperty& entry : section) {
      const std::string key(entry.GetKey().View());
      const std::string where = std::string("[").append(name).append("] ").append(key);
      const ConfigKey* known = KeyOf(name, key);
      if (known == nullptr) {
        notes.push_back(where + ": unknown key, the engine ignores it");
        continue;
      }
      if (known->type != ConfigValueType::Integer) continue;
      const std::string value(entry.GetValue().View());
      const std::string note = IntegerNote(*known, value);
      if (!note.empty())
        notes.push_back(std::string(where).append(" = ").append(value).append(" ").append(note));
    }
  }
  return notes;
}

CheckReport CheckConfiguration(const CCRegionSet& config, const std::string& workerProgram) {
  CheckReport report;
  report.notes = LintConfiguration(config);
  const std::optional<std::string> scratch =
      orx::platform::CreateScratchDirectory("orxconfigcheck.");
  if (!scratch) {
    report.failure = "cannot create a scratch directory";
    return report;
  }
  const std::string file = *scratch + "/check.kcf";
  CCConfigWriter writer;
  if (!writer.Write(config, file.c_str())) {
    report.failure = writer.GetErrorDescription().Text();
  } else {
    const orx::platform::ChildResult result = orx::platform::RunChildProcess(
        {workerProgram, "--check-worker", file}, {{"TEMP", *scratch}}, *scratch, kWorkerTimeoutMs);
    ReadWorkerLines(result.output, ChannelsOf(config), report);
    if (!result.started)
      report.failure = result.output;
    else if (result.timedOut)
      report.failure = "the check process did not finish in time";
    else if (report.channels.size() != ChannelsOf(config).size())
      report.failure = "the check process ended early: " + OneLine(result.output);
  }
  std::error_code ignored;
  std::filesystem::remove_all(*scratch, ignored);
  return report;
}

int RunCheckWorker(const std::string& path, std::ostream& out) {
  CConfigFile document;
  std::string error;
  if (!document.Open(path, error)) {
    out << error << "\n";
    return 2;
  }
  const std::vector<std::string> channels = document.ChannelNames();
  OrxLogLib& library = GetOrxLogLib();
  if (!library.Initialize("OrxConfigManager", path.c_str())) {
    const std::string reason = OneLine(library.GetLastErrorDescription());
    for (std::size_t i = 0; i < channels.size(); ++i)
      out << kFails << " " << i << " " << reason << "\n";
    return 1;
  }
  int status = 0;
  for (std::size_t i = 0; i < channels.size(); ++i) {
    if (library.OpenLogChannel(channels[i].c_str()) != nullptr) {
      out << kOpens << " " << i << "\n";
    } else {
      out << kFails << " " << i << " " << OneLine(library.GetLastErrorDescription()) << "\n";
      status = 1;
    }
    out.flush();
  }
  library.Deinitialize();
  return status;
}
