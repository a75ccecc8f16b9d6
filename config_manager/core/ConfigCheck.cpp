/*
 * Checks a configuration in two ways: by reading its keys and values for notes, and by letting the
 * logging library open its channels in a child process. CheckConfiguration writes a copy whose log
 * directories lie below a scratch directory and starts the worker program on it; RunCheckWorker,
 * on the other side, prints one verdict line per channel. Both sides number the channels with
 * ChannelsOf, so the index in a verdict line stands for the same channel in each. The parent then
 * corrects the verdicts with what it finds at the real directories and the log server.
 */
#include "config_manager/core/ConfigCheck.h"

#include <orxloglib2/OrxLogLib.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "config_manager/core/CConfigFile.h"
#include "config_manager/core/CheckTargets.h"
#include "engine/config/CCConfigWriter.h"
#include "engine/config/ConfigKeyTable.h"
#include "engine/logging/CommaList.h"
#include "engine/platform/ChildProcess.h"
#include "engine/platform/FileSystem.h"

namespace {

constexpr int kWorkerTimeoutMs = 30000;
constexpr const char* kOpens = "OPENS";
constexpr const char* kFails = "FAILS";

// Chooses the key table by section. "LoggingApplication" tries its own table first and then falls
// back to the channel keys, which also serve every section name not singled out here. Null means
// that the key is in none of the tables tried.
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
  // Base 10 stops at the first character that is no digit: "0x10" gives 0 with "x10" left over,
  // which is noted below as read as 0.
  const long long number = std::strtoll(value.c_str(), &end, 10);
  if (end == value.c_str()) {
    return "is not an integer; the engine uses " + std::string(key.engineDefault);
  }
  // Tested before the trailing text, so a value gets one note at most: "3000000000" is clamped to
  // 2147483647. A number too large even for long long is saturated by strtoll and ends up here
  // too.
  if (number > INT_MAX || number < INT_MIN) {
    return "is clamped to " + std::to_string(number > INT_MAX ? INT_MAX : INT_MIN);
  }
  if (std::string_view(end).find_first_not_of(" \t") != std::string_view::npos) {
    return "is read as " + std::to_string(number);
  }
  // A documented meaning of 0 and below ("keep every file") is no mistake.
  if (number <= 0 && std::string_view(key.meaning).find("0 or less") != std::string_view::npos) {
    return "";
  }
  if (number < key.minimum || number > key.maximum) {
    return "is outside the range the editor accepts (" + std::to_string(key.minimum) + " to " +
           std::to_string(key.maximum) + ")";
  }
  return "";
}

// "line N: " where the file has the entry (the section's header for an empty key), else "".
std::string LinePrefix(const ConfigText* lines, const std::string& section,
                       const std::string& key) {
  // LineOf gives 0 for an entry that the file does not have; the note then goes out without a line
  // number, as it does when there are no lines at all.
  const std::size_t line = lines != nullptr ? lines->LineOf(section, key) : 0;
  return line == 0 ? std::string() : "line " + std::to_string(line) + ": ";
}

std::string Lowercase(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 have where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// "true" and "false" in any letter case, or an integer, as the engine reads booleans.
bool IsBooleanText(const std::string& value) {
  const std::string text = Lowercase(value);
  if (text == "true" || text == "false") return true;
  char* end = nullptr;
  std::strtoll(value.c_str(), &end, 10);
  return end != value.c_str();
}

// Sections whose names differ from another's, or from a name the engine looks up, only in letter
// case: the engine takes them as different sections.
void AddLetterCaseNotes(const CCRegionSet& config, const ConfigText* lines,
                        std::vector<std::string>& notes) {
  // Each section is compared with the names the engine looks up and the sections before it.
  std::vector<std::string> names = {"StdConfig", "LoggingApplication", "StdLog"};
  // Marks where the seeded names end, since section names are appended behind them. A section
  // spelled exactly like a seeded one is skipped, so it is neither noted nor added twice.
  const std::size_t wellKnown = names.size();
  for (const CCPropertySet& section : config) {
    const std::string name(section.GetName().View());
    if (std::find(names.begin(), names.begin() + wellKnown, name) != names.begin() + wellKnown)
      continue;
    for (const std::string& other : names) {
      if (other == name || Lowercase(other) != Lowercase(name)) continue;
      notes.push_back(LinePrefix(lines, name, "")
                          .append("[")
                          .append(name)
                          .append("] differs from '")
                          .append(other)
                          .append("' only in letter case; the engine takes them as different "
                                  "sections"));
      // One note per section is enough: after "stdlog", a section "STDLOG" is reported against
      // "StdLog" and not a second time against "stdlog".
      break;
    }
    names.push_back(name);
  }
}

// Forward targets without a section, and the one thing forwarding needs from the application.
void AddForwardNotes(const CCRegionSet& config, const ConfigText* lines,
                     std::vector<std::string>& notes) {
  bool forwards = false;
  for (const CCPropertySet& section : config) {
    const CCProperty* entry = section.Find("ForwardTo");
    if (entry == nullptr) continue;
    for (const std::string& target : SplitCommaList(std::string(entry->GetValue().View()))) {
      // Set for a target with or without a section, so the general note on forwarding is added
      // once whenever some channel forwards.
      forwards = true;
      if (config.FindSection(target.c_str()) == nullptr) {
        const std::string name(section.GetName().View());
        notes.push_back(LinePrefix(lines, name, "ForwardTo")
                            .append("[")
                            .append(name)
                            .append("] ForwardTo names '")
                            .append(target)
                            .append("', which has no section"));
      }
    }
  }
  if (forwards) {
    notes.push_back("forward targets receive messages only while the application has opened them");
  }
}

// Verdicts are exchanged one per line, so a line break inside an error text would split a verdict
// and lose the rest of its reason.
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
    // Lines that are not verdicts are skipped, since the output may hold other text. The bound on
    // the index keeps the lookup in `channels` within range.
    if (!(fields >> verdict >> index) || index >= channels.size()) continue;
    if (verdict != kOpens && verdict != kFails) continue;
    ChannelCheck check{channels[index], verdict == kOpens, "", ""};
    // Takes the rest of the line, spaces included. An OPENS line has nothing left, and the error
    // stays empty.
    std::getline(fields >> std::ws, check.error);
    report.channels.push_back(std::move(check));
  }
}

// The sections opened as channels: "LoggingApplication" holds the engine's own keys.
std::vector<std::string> ChannelsOf(const CCRegionSet& config) {
  std::vector<std::string> channels;
  for (const CCPropertySet& section : config) {
    std::string name(section.GetName().View());
    if (IsChannelSection(name) && name != "LoggingApplication") channels.push_back(std::move(name));
  }
  return channels;
}

// The configuration the worker opens: every channel writes below `scratch`, and a SVRCOM
// channel writes a file there instead of connecting.
CCRegionSet RedirectedCopy(const CCRegionSet& config, const std::vector<std::string>& channels,
                           const std::string& scratch) {
  // Works on a copy because the caller still needs the original values to check the real
  // directories and the server.
  CCRegionSet copy = config;
  for (std::size_t i = 0; i < channels.size(); ++i) {
    const char* channel = channels[i].c_str();
    if (IsServerChannel(config, channels[i])) copy.SetValue(channel, "LogDestination", "NOTHING");
    // The channel's index names its directory, so each channel gets its own whatever characters
    // its name contains: the third one writes to "logs/2".
    copy.SetValue(channel, "LogDirectory", (scratch + "/logs/" + std::to_string(i)).c_str());
  }
  return copy;
}

// Adds what the worker could not see from inside the scratch directory: the real log
// directories and the log server.
void CheckRealTargets(const CCRegionSet& config, CheckReport& report) {
  std::optional<std::string> serverProblem;
  for (ChannelCheck& check : report.channels) {
    if (IsServerChannel(config, check.channel)) {
      // The server is probed at the first SVRCOM channel and the answer reused for the others, so
      // that several such channels cost one connection attempt. The result becomes a note and
      // leaves the verdict as it was.
      if (!serverProblem) serverProblem = ProbeLogServer();
      check.note = serverProblem->empty() ? "the log server answered its first exchange"
                                          : "the log server does not answer now: " + *serverProblem;
      continue;
    }
    const std::string directory = RealLogDirectory(config, check.channel);
    const std::string problem = LogDirectoryProblem(directory);
    // Only a channel that opened in the scratch directory can be turned into a failure here; one
    // that already failed keeps the library's own reason.
    if (problem.empty() || !check.opens) continue;
    check.opens = false;
    check.error = std::string("log directory '").append(directory).append("': ").append(problem);
  }
}

}  // namespace

bool CheckReport::Passed() const {
  // A failure of the check itself outweighs the channel verdicts, which may be incomplete then.
  // Notes have no influence on the result.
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
  for (std::size_t i = 0; i < channels.size(); ++i) {
    const ChannelCheck& check = channels[i];
    text += "channel '" + check.channel + "': ";
    // One reason for many channels (the library did not initialise) is given once.
    const auto same = std::find_if(channels.begin(), channels.begin() + static_cast<long>(i),
                                   [&](const ChannelCheck& earlier) {
                                     return !earlier.opens && earlier.error == check.error;
                                   });
    if (check.opens) {
      text += "opens";
    } else if (same != channels.begin() + static_cast<long>(i)) {
      text += "does not open, for the reason given for '" + same->channel + "'";
    } else {
      text += "does not open: " + check.error;
    }
    if (!check.note.empty()) text += " (" + check.note + ")";
    text += "\n";
    failed += check.opens ? 0 : 1;
  }
  // Replaces the closing count, because the verdicts listed above may not cover all channels.
  if (!failure.empty()) return text + "check failed: " + failure + "\n";
  return text + std::to_string(channels.size()) + " channel(s) checked, " + std::to_string(failed) +
         " failed to open\n";
}

// Collects notes in a fixed order: the byte-order mark, the entries section by section, letter
// case, forwarding, and last the values cut at an apostrophe. Without `lines` the notes that need
// the file's text are left out and the others carry no line number.
std::vector<std::string> LintConfiguration(const CCRegionSet& config, const ConfigText* lines) {
  std::vector<std::string> notes;
  if (lines != nullptr && lines->HasByteOrderMark()) {
    notes.push_back("line 1: the file starts with a UTF-8 byte-order mark, which the engine skips");
  }
  for (const CCPropertySet& section : config) {
    const std::string name(section.GetName().View());
    if (name == "Application") continue;  // kept for other programs; the engine ignores it
    for (const CCProperty& entry : section) {
      const std::string key(entry.GetKey().View());
      const std::string where =
          LinePrefix(lines, name, key).append("[").append(name).append("] ").append(key);
      const ConfigKey* known = KeyOf(name, key);
      if (known == nullptr) {
        notes.push_back(where + ": unknown key, the engine ignores it");
        // With no table entry there is no type or range to hold the value against.
        continue;
      }
      const std::string value(entry.GetValue().View());
      if (known->type == ConfigValueType::Boolean && !value.empty() && !IsBooleanText(value)) {
        notes.push_back(std::string(where)
                            .append(" = ")
                            .append(value)
                            .append(" is not true, false or an integer; the engine uses ")
                            .append(known->engineDefault));
      }
      if (known->type != ConfigValueType::Integer) continue;
      const std::string note = IntegerNote(*known, value);
      if (!note.empty())
        notes.push_back(std::string(where).append(" = ").append(value).append(" ").append(note));
    }
  }
  AddLetterCaseNotes(config, lines, notes);
  AddForwardNotes(config, lines, notes);
  if (lines != nullptr) {
    for (const auto& [line, value] : lines->ValuesCutAtApostrophe()) {
      notes.push_back("line " + std::to_string(line) + ": the engine reads the value as '" + value +
                      "': an apostrophe ends it");
    }
  }
  return notes;
}

// Opens the channels in a child process with a time limit, so that a hang or crash in the library
// becomes a failure in the report instead of taking the caller down. The notes are gathered first
// and are therefore present even when the check cannot run.
CheckReport CheckConfiguration(const CCRegionSet& config, const std::string& workerProgram,
                               const ConfigText* lines) {
  CheckReport report;
  report.notes = LintConfiguration(config, lines);
  const std::optional<std::string> scratch =
      orx::platform::CreateScratchDirectory("orxconfigcheck.");
  if (!scratch) {
    report.failure = "cannot create a scratch directory";
    return report;
  }
  const std::string file = *scratch + "/check.kcf";
  // The worker builds this list again from the written file, so the indexes match only while both
  // sides use ChannelsOf and the file keeps the section order.
  const std::vector<std::string> channels = ChannelsOf(config);
  CCConfigWriter writer;
  if (!writer.Write(RedirectedCopy(config, channels, *scratch), file.c_str())) {
    report.failure = writer.GetErrorDescription().Text();
  } else {
    // TEMP and the working directory both point to the scratch directory, so paths relative to
    // either land there and are removed with it.
    const orx::platform::ChildResult result = orx::platform::RunChildProcess(
        {workerProgram, "--check-worker", file}, {{"TEMP", *scratch}}, *scratch, kWorkerTimeoutMs);
    // Read before the outcome is judged, so verdicts printed before a timeout or an early end are
    // kept in the report.
    ReadWorkerLines(result.output, channels, report);
    CheckRealTargets(config, report);
    // The order matters: a process that did not start or ran out of time has also delivered too
    // few verdicts. The last case covers a worker that could not read the file: it prints just an
    // error, which is no verdict, and that text becomes part of the failure.
    if (!result.started)
      report.failure = result.output;
    else if (result.timedOut)
      report.failure = "the check process did not finish in time";
    else if (report.channels.size() != channels.size())
      report.failure = "the check process ended early: " + OneLine(result.output);
  }
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing, so the finished report is still
  // returned.
  std::filesystem::remove_all(*scratch, ignored);
  return report;
}

// Runs in the child process. Returns 2 when the file cannot be read, 1 when the library does not
// initialise or a channel does not open, else 0. The parent judges by the printed lines, not by
// this value.
int RunCheckWorker(const std::string& path, std::ostream& out) {
  CConfigFile document;
  std::string error;
  if (!document.Open(path, error)) {
    out << error << "\n";
    return 2;
  }
  const std::vector<std::string> channels = ChannelsOf(document.Configuration());
  OrxLogLib& library = GetOrxLogLib();
  if (!library.Initialize("OrxConfigManager", path.c_str())) {
    const std::string reason = OneLine(library.GetLastErrorDescription());
    // Gives every channel the same reason, so that the parent receives a full set of verdicts;
    // CheckReport::Text then prints the reason once.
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
    // Hands over each verdict at once, so those already reached are not lost in a buffer if a
    // later channel hangs or ends the process.
    out.flush();
  }
  library.Deinitialize();
  return status;
}
