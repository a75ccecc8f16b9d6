/*
 * Holds one logging configuration while it is edited, in two forms side by side: m_config has the
 * parsed values, m_text the lines of the file as loaded. Edits take a Checkpoint and then change
 * m_config; renaming and deleting a section change m_text as well. SavedText merges the values
 * into the kept lines, and both Save and SaveDiff use it, so the preview shows what would be
 * written. The file status noted by Open and Save lets ChangedOnDisk notice a change made
 * elsewhere.
 */
#include "config_manager/core/CConfigFile.h"

#include <algorithm>
#include <fstream>
#include <string_view>

#include "config_manager/core/CheckTargets.h"
#include "config_manager/core/TextDiff.h"
#include "engine/config/CCConfigAdapterFile.h"
#include "engine/config/CCConfigWriter.h"
#include "engine/config/ConfigKeyTable.h"
#include "engine/logging/CommaList.h"
#include "engine/platform/FileReplace.h"

namespace {

constexpr const char* kStdConfig = "StdConfig";
constexpr const char* kStdLog = "StdLog";
constexpr std::size_t kUndoSteps = 50;

// Gives "" for an unknown key or one without a display default, never null, so callers can build a
// string_view from the result.
const char* DisplayDefault(ConfigSection section, const char* key) {
  const ConfigKey* found = FindConfigKey(section, key);
  return found && found->displayDefault ? found->displayDefault : "";
}

int DisplayDefaultInt(ConfigSection section, const char* key) {
  int value = 0;
  ParseConfigInt(DisplayDefault(section, key), value);
  return value;
}

// The file's bytes, at most one more than the reader takes.
std::string FileBytes(const std::string& path) {
  // The extra byte lets a file over the limit still compare as too large. gcount gives the bytes
  // really read, also when the read stops at the end of a short file; a file that cannot be opened
  // gives "".
  std::ifstream file(path, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(CCConfigAdapterFile::kMaxFileBytes) + 1, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}

std::vector<std::string> SortedList(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

// key points to a string literal in KeyValues, so it needs no owner.
struct KeyValue {
  const char* key;
  std::string value;
};

// The channel keys a form stores, with their values for `settings`.
std::vector<KeyValue> KeyValues(const ChannelSettings& settings) {
  auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
  std::vector<KeyValue> values = {
      {"LogDestination", DestinationValue(settings)},
      {"LogDirectory", settings.directory},
      {"LogFileTemplateTXT", settings.templateTXT},
      {"LogFileTemplateHTML", settings.templateHTML},
      {"LogFileTemplateXML", settings.templateXML},
      {"LogMaxFiles", std::to_string(settings.maxFiles)},
      {"LogMaxFileSizeKB", std::to_string(settings.maxFileSizeKB)},
      {"LogMaxOldRunsToSave", std::to_string(settings.maxOldRunsToSave)},
      {"LogWritePeriod", std::to_string(settings.writePeriod)},
      {"LogWriteBufferSize", std::to_string(settings.writeBufferSize)},
      {"UseStrategyDelOldMsg", flag(settings.strategy == BufferStrategy::ThrowAwayOldest)},
      {"UseStrategyBlockSend", flag(settings.strategy == BufferStrategy::BlockSender)},
      {"UseStrategyNothing", flag(settings.strategy == BufferStrategy::IgnoreLimit)},
      {"ServerLogChannelName", settings.serverChannelName},
      {"PreRegisteredModules", JoinList(settings.preRegisteredModules)},
      {"PreRegisteredCases", JoinList(settings.preRegisteredCases)},
      {"ForwardTo", JoinList(settings.forwardTo)},
      {"UseCreationFilter", flag(settings.useCreationFilter)},
      {"UseWriteOutFilter", flag(settings.useWriteOutFilter)},
  };
  // The shipping keys only where they apply, so that file channels stay free of them.
  if (settings.outputType == OutputType::Syslog) {
    values.push_back({"SyslogTransport", settings.syslogTransport});
    values.push_back({"SyslogSocket", settings.syslogSocket});
    values.push_back({"SyslogHost", settings.syslogHost});
    values.push_back({"SyslogPort", std::to_string(settings.syslogPort)});
    values.push_back({"SyslogFacility", std::to_string(settings.syslogFacility)});
  }
  if (settings.outputType == OutputType::Journal) {
    values.push_back({"JournalSocket", settings.journalSocket});
  }
  return values;
}

}  // namespace

// Every section other than these two counts as a channel, StdLog included. The comparison is
// case-sensitive.
bool IsChannelSection(const std::string& name) {
  return name != kStdConfig && name != "Application";
}

// Puts the new directory beside that of StdLog by cutting at the first "\StdLog": "D:\Logs\StdLog"
// and "Net" give "D:\Logs\Net". A directory without that part gives "%TEMP%\Net".
std::string NewChannelDirectory(const std::string& stdLogDirectory, const std::string& name) {
  const std::size_t at = stdLogDirectory.find("\\StdLog");
  const std::string base = at == std::string::npos ? "%TEMP%" : stdLogDirectory.substr(0, at);
  return base + "\\" + name;
}

CConfigFile::CConfigFile() {
  New();
}

void CConfigFile::New() {
  m_config = CCRegionSet();
  m_text = ConfigText();
  m_diskStatus.reset();
  // AddChannel takes a checkpoint of the still empty configuration, so the undo list is cleared
  // after it; otherwise Undo could remove StdLog from a new file.
  AddChannel(kStdLog);
  m_undo.clear();
  m_redo.clear();
  m_path.clear();
  m_modified = false;
}

// Reads into a local set first, so a file that cannot be read leaves the current configuration,
// its path and its undo history as they were.
bool CConfigFile::Open(const std::string& path, std::string& error) {
  CCRegionSet config;
  // The reader is built from the same set it later fills, so the entries naming the source go in
  // first. The source type and the reload period are given as defaults with an empty value, the
  // path as a value.
  config.SetValue(kStdConfig, "SourceType", "", "FILE");
  config.SetValue(kStdConfig, "SourceName", path.c_str(), "");
  config.SetValue(kStdConfig, "ConfigReloadPeriod", "", "1");
  CCConfigAdapterFile reader(config);
  if (!reader.Read(config)) {
    error = reader.GetLastErrorDescription().Text();
    return false;
  }
  m_config = std::move(config);
  // The parsed set holds only values, so the bytes are loaded separately to give Merge the
  // original lines.
  m_text.Load(FileBytes(path));
  m_undo.clear();
  m_redo.clear();
  m_path = path;
  m_diskStatus = orx::platform::GetFileStatus(path);
  m_modified = false;
  return true;
}

// Must run before the change it makes undoable, since it copies the present state in full. A new
// edit drops the redo list, because those states followed from a state that is now being left.
void CConfigFile::Checkpoint() {
  m_undo.push_back({m_config, m_text});
  // The 51st state pushes out the oldest one.
  if (m_undo.size() > kUndoSteps) m_undo.erase(m_undo.begin());
  m_redo.clear();
}

// Moves the current state to the end of one list and takes the last state of the other, so Undo
// and Redo are the same step with the lists swapped. from must not be empty; both callers check
// that. The result counts as modified even when it equals the saved file, since states are not
// compared.
void CConfigFile::Restore(std::vector<State>& from, std::vector<State>& to) {
  to.push_back({std::move(m_config), std::move(m_text)});
  m_config = std::move(from.back().config);
  m_text = std::move(from.back().text);
  from.pop_back();
  m_modified = true;
}

bool CConfigFile::Undo() {
  if (m_undo.empty()) return false;
  Restore(m_undo, m_redo);
  return true;
}

bool CConfigFile::Redo() {
  if (m_redo.empty()) return false;
  Restore(m_redo, m_undo);
  return true;
}

// Gives the line of the key when its value was cut at an apostrophe, and 0 otherwise, also for a
// key the text does not have. It looks at the kept lines, so a value changed by StoreValue does
// not affect the answer until Save loads the new text.
std::size_t CConfigFile::ApostropheLine(const std::string& channel, const std::string& key) const {
  const std::size_t line = m_text.LineOf(channel, key);
  if (line == 0) return 0;
  for (const auto& [cut, value] : m_text.ValuesCutAtApostrophe()) {
    if (cut == line) return line;
  }
  return 0;
}

// Compares size and modification time, not contents, so a file rewritten with the same bytes can
// count as changed. A file that has since vanished counts as changed; a configuration without a
// path or a noted status does not.
bool CConfigFile::ChangedOnDisk() const {
  if (m_path.empty() || !m_diskStatus) return false;
  const auto now = orx::platform::GetFileStatus(m_path);
  return !now || now->size != m_diskStatus->size ||
         now->modificationTime != m_diskStatus->modificationTime;
}

bool CConfigFile::SaveDiff(const std::string& path, std::string& diff, std::string& error) const {
  std::string text;
  if (!SavedText(text, error)) return false;
  const std::string name = path.empty() ? std::string("(new file)") : path;
  // Without a path the old side is empty, so the whole configuration appears as added lines.
  diff = UnifiedDiff(path.empty() ? std::string() : FileBytes(path), text, name + " (on disk)",
                     name + " (as Save writes it)");
  return true;
}

bool CConfigFile::SavedText(std::string& text, std::string& error) const {
  // The writer's checks refuse names the format cannot hold, kept lines or not.
  CCConfigWriter writer;
  if (!writer.Format(m_config, text)) {
    error = writer.GetErrorDescription().Text();
    return false;
  }
  // A new configuration has no kept lines and uses the writer's own layout; otherwise the merged
  // text replaces it. The size is checked after this, on the text that would really be written,
  // and a text of exactly the limit passes.
  if (!m_text.IsEmpty()) text = m_text.Merge(m_config);
  if (static_cast<std::int64_t>(text.size()) > CCConfigAdapterFile::kMaxFileBytes) {
    error = "The configuration would be " + std::to_string(text.size()) +
            " bytes; the logging engine reads configuration files of at most 1 MiB (" +
            std::to_string(CCConfigAdapterFile::kMaxFileBytes) + " bytes). Nothing was saved.";
    return false;
  }
  return true;
}

// The path, kept lines and modified flag change only after the write has succeeded, so a failed
// save can be repeated, for instance with allowOwnerChange set. The undo history is kept across a
// save.
bool CConfigFile::Save(const std::string& path, std::string& error, bool allowOwnerChange) {
  std::string text;
  if (!SavedText(text, error)) return false;
  orx::platform::WriteOptions options;
  options.allowOwnerChange = allowOwnerChange;
  std::string reason;
  if (!orx::platform::WriteUserFile(path, text, options, reason)) {
    error = "Cannot write config file: '" + path + "' (" + reason + ")";
    return false;
  }
  // The written text becomes the base for the next merge.
  m_text.Load(text);
  m_path = path;
  // Noted after the write; with the earlier status, ChangedOnDisk would report this save as a
  // foreign change.
  m_diskStatus = orx::platform::GetFileStatus(path);
  m_modified = false;
  return true;
}

void CConfigFile::AddChannel(const std::string& name) {
  Checkpoint();
  CCStrStream stdLogDirectory;
  // While New is running there is no StdLog section yet, so the fallback applies and StdLog itself
  // gets "%TEMP%\StdLog".
  m_config.GetString(kStdLog, "LogDirectory", stdLogDirectory, "%TEMP%\\StdLog");
  const std::string directory = NewChannelDirectory(stdLogDirectory.Text(), name);
  for (const ConfigKey& key : ConfigKeyTable()) {
    // A key without a value for new channels is left out, so reading it later gives its display
    // default.
    if (key.section != ConfigSection::Channel || key.newChannelValue == nullptr) continue;
    const bool isDirectory = std::string_view(key.name) == "LogDirectory";
    m_config.SetValue(name.c_str(), key.name,
                      isDirectory ? directory.c_str() : key.newChannelValue);
  }
}

// Refuses a missing channel and a name already in use, which includes the channel's own name. The
// check comes before the checkpoint, so a refusal leaves no undo step.
bool CConfigFile::RenameChannel(const std::string& channel, const std::string& newName) {
  if (!m_config.FindSection(channel.c_str()) || m_config.FindSection(newName.c_str())) {
    return false;
  }
  Checkpoint();
  // A section's name is its identity in the set, so the set is rebuilt in the same order.
  CCRegionSet renamed;
  for (const CCPropertySet& section : m_config) {
    const bool isRenamed = section.GetName() == channel.c_str();
    CCPropertySet& copy =
        renamed.ProvideSection(isRenamed ? newName.c_str() : section.GetName().Text());
    for (const CCProperty& entry : section) {
      // Value and default are copied separately, so an entry that has only a default does not turn
      // into one with a set value.
      copy.SetValue(entry.GetKey().Text(), entry.GetValue().Text(), entry.GetDefaultValue().Text());
    }
  }
  m_config = std::move(renamed);
  // The kept lines follow the rename, so Merge finds the section under the same name in both
  // forms.
  m_text.RenameSection(channel, newName);
  m_modified = true;
  return true;
}

bool CConfigFile::DeleteChannel(const std::string& channel) {
  if (!m_config.FindSection(channel.c_str())) return false;
  Checkpoint();
  m_config.RemoveSection(channel.c_str());
  // Both forms lose the section, and the checkpoint holds both, so Undo brings back the values
  // together with their original lines.
  m_text.RemoveSection(channel);
  m_modified = true;
  return true;
}

// Names come in the order of the sections in the set.
std::vector<std::string> CConfigFile::ChannelNames() const {
  std::vector<std::string> names;
  for (const CCPropertySet& section : m_config) {
    std::string name(section.GetName().View());
    if (IsChannelSection(name)) names.push_back(std::move(name));
  }
  return names;
}

// Gives "" for a missing key, where LoadChannelSettings would show the display default.
std::string CConfigFile::Value(const std::string& channel, const char* key) const {
  CCStrStream value;
  m_config.GetString(channel.c_str(), key, value, "");
  return value.Text();
}

// Fills the form's settings, with the display default standing in for each key the section lacks.
// StoreChannelSettings calls it again to learn what the form showed, so a change to a default here
// also changes which keys get stored.
ChannelSettings CConfigFile::LoadChannelSettings(const std::string& channel) const {
  const char* section = channel.c_str();
  auto text = [&](const char* key) {
    CCStrStream value;
    m_config.GetString(section, key, value, DisplayDefault(ConfigSection::Channel, key));
    return std::string(value.Text());
  };
  auto number = [&](const char* key) {
    int value = 0;
    m_config.GetInt(section, key, value, DisplayDefaultInt(ConfigSection::Channel, key));
    return value;
  };
  auto flag = [&](const char* key) {
    return m_config.GetBool(
        section, key, std::string_view(DisplayDefault(ConfigSection::Channel, key)) == "true");
  };
  ChannelSettings settings;
  settings.outputType = OutputTypeOf(text("LogDestination"));
  // Keeps the text of a destination that matches no known type, which the enum value alone would
  // lose.
  if (settings.outputType == OutputType::Other) settings.otherDestination = text("LogDestination");
  settings.directory = text("LogDirectory");
  settings.templateTXT = text("LogFileTemplateTXT");
  settings.templateHTML = text("LogFileTemplateHTML");
  settings.templateXML = text("LogFileTemplateXML");
  settings.maxFileSizeKB = number("LogMaxFileSizeKB");
  settings.maxFiles = number("LogMaxFiles");
  settings.maxOldRunsToSave = number("LogMaxOldRunsToSave");
  settings.writePeriod = number("LogWritePeriod");
  settings.writeBufferSize = number("LogWriteBufferSize");
  // One choice is stored as several flags. The first true one wins, so with both set the oldest
  // messages are thrown away; with neither set the limit is ignored, whatever UseStrategyNothing
  // says.
  settings.strategy = flag("UseStrategyDelOldMsg")   ? BufferStrategy::ThrowAwayOldest
                      : flag("UseStrategyBlockSend") ? BufferStrategy::BlockSender
                                                     : BufferStrategy::IgnoreLimit;
  settings.serverChannelName = text("ServerLogChannelName");
  settings.syslogTransport = text("SyslogTransport");
  settings.syslogSocket = text("SyslogSocket");
  settings.syslogHost = text("SyslogHost");
  settings.syslogPort = number("SyslogPort");
  settings.syslogFacility = number("SyslogFacility");
  settings.journalSocket = text("JournalSocket");
  settings.preRegisteredModules = SortedList(SplitCommaList(text("PreRegisteredModules")));
  settings.preRegisteredCases = SortedList(SplitCommaList(text("PreRegisteredCases")));
  // Unlike the modules and cases above, this list keeps the order it has in the file.
  settings.forwardTo = SplitCommaList(text("ForwardTo"));
  settings.useCreationFilter = flag("UseCreationFilter");
  settings.useWriteOutFilter = flag("UseWriteOutFilter");
  // The reload period belongs to StdConfig, so every channel shows the same one.
  m_config.GetInt(kStdConfig, "ConfigReloadPeriod", settings.configReloadPeriod,
                  DisplayDefaultInt(ConfigSection::StdConfig, "ConfigReloadPeriod"));
  return settings;
}

void CConfigFile::StoreChannelSettings(const std::string& channel,
                                       const ChannelSettings& settings) {
  // A key the section does not have is added only when its value differs from the one shown for
  // it, so that storing a form adds no key the user did not set.
  Checkpoint();
  const ChannelSettings shown = LoadChannelSettings(channel);
  const std::vector<KeyValue> before = KeyValues(shown);
  const CCPropertySet* section = m_config.FindSection(channel.c_str());
  for (const KeyValue& entry : KeyValues(settings)) {
    const bool present = section != nullptr && section->Find(entry.key) != nullptr;
    // Keys are compared as pointers, which relies on both lists taking them from the same literals
    // in KeyValues; a key built at run time would not match.
    const auto old = std::find_if(before.begin(), before.end(),
                                  [&](const KeyValue& item) { return item.key == entry.key; });
    // With a display default of 5, a missing key whose form value is 5 stays missing, and 6 adds
    // it. A key already present is written either way. Syslog or journal keys are absent from
    // before when the channel had another type, so switching to that type writes them even at
    // their defaults.
    if (!present && old != before.end() && old->value == entry.value) continue;
    m_config.SetValue(channel.c_str(), entry.key, entry.value.c_str());
  }
  // Written only on a real change, because this value applies beyond the channel being stored.
  if (settings.configReloadPeriod != shown.configReloadPeriod) {
    m_config.SetValue(kStdConfig, "ConfigReloadPeriod",
                      std::to_string(settings.configReloadPeriod).c_str());
  }
  m_modified = true;
}

void CConfigFile::StoreReloadPeriod(int period) {
  Checkpoint();
  m_config.SetValue(kStdConfig, "ConfigReloadPeriod", std::to_string(period).c_str());
  m_modified = true;
}

// Writes the key even when the value is the same as before, and each call is an undo step of its
// own.
void CConfigFile::StoreValue(const std::string& channel, const char* key,
                             const std::string& value) {
  Checkpoint();
  m_config.SetValue(channel.c_str(), key, value.c_str());
  m_modified = true;
}

// Returns the first other channel, in the order of the set, that logs into the same directory, or
// "" when there is none.
std::string CConfigFile::SectionWithDirectory(const std::string& channel,
                                              const std::string& directory) const {
  // Compared as the engine resolves them, so that "a/", "a\\", "a//" and %TEMP% against its value
  // are found to be one directory.
  const std::string resolved = ResolvedLogDirectory(channel, directory);
  for (const CCPropertySet& section : m_config) {
    std::string name(section.GetName().View());
    // The channel itself is skipped, or its own stored directory would be reported as a clash.
    if (name == channel || !IsChannelSection(name)) continue;
    if (RealLogDirectory(m_config, name) == resolved) return name;
  }
  return "";
}
