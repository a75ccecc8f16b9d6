#include "config_manager/core/CConfigFile.h"

#include <algorithm>
#include <string_view>

#include "engine/config/CCConfigAdapterFile.h"
#include "engine/config/CCConfigWriter.h"
#include "engine/config/ConfigKeyTable.h"
#include "engine/logging/CommaList.h"

namespace {

constexpr const char* kStdConfig = "StdConfig";
constexpr const char* kStdLog = "StdLog";

const char* DisplayDefault(ConfigSection section, const char* key) {
  const ConfigKey* found = FindConfigKey(section, key);
  return found && found->displayDefault ? found->displayDefault : "";
}

int DisplayDefaultInt(ConfigSection section, const char* key) {
  int value = 0;
  ParseConfigInt(DisplayDefault(section, key), value);
  return value;
}

std::vector<std::string> SortedList(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

}  // namespace

bool IsChannelSection(const std::string& name) {
  return name != kStdConfig && name != "Application";
}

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
  AddChannel(kStdLog);
  m_path.clear();
  m_modified = false;
}

bool CConfigFile::Open(const std::string& path, std::string& error) {
  CCRegionSet config;
  config.SetValue(kStdConfig, "SourceType", "", "FILE");
  config.SetValue(kStdConfig, "SourceName", path.c_str(), "");
  config.SetValue(kStdConfig, "ConfigReloadPeriod", "", "1");
  CCConfigAdapterFile reader(config);
  if (!reader.Read(config)) {
    error = reader.GetLastErrorDescription().Text();
    return false;
  }
  m_config = std::move(config);
  m_path = path;
  m_modified = false;
  return true;
}

bool CConfigFile::Save(const std::string& path, std::string& error) {
  CCConfigWriter writer;
  if (!writer.Write(m_config, path.c_str())) {
    error = writer.GetErrorDescription().Text();
    return false;
  }
  m_path = path;
  m_modified = false;
  return true;
}

void CConfigFile::AddChannel(const std::string& name) {
  CCStrStream stdLogDirectory;
  m_config.GetString(kStdLog, "LogDirectory", stdLogDirectory, "%TEMP%\\StdLog");
  const std::string directory = NewChannelDirectory(stdLogDirectory.Text(), name);
  for (const ConfigKey& key : ConfigKeyTable()) {
    if (key.section != ConfigSection::Channel || key.newChannelValue == nullptr) continue;
    const bool isDirectory = std::string_view(key.name) == "LogDirectory";
    m_config.SetValue(name.c_str(), key.name,
                      isDirectory ? directory.c_str() : key.newChannelValue);
  }
}

bool CConfigFile::RenameChannel(const std::string& channel, const std::string& newName) {
  if (!m_config.FindSection(channel.c_str()) || m_config.FindSection(newName.c_str())) {
    return false;
  }
  // A section's name is its identity in the set, so the set is rebuilt in the same order.
  CCRegionSet renamed;
  for (const CCPropertySet& section : m_config) {
    const bool isRenamed = section.GetName() == channel.c_str();
    CCPropertySet& copy =
        renamed.ProvideSection(isRenamed ? newName.c_str() : section.GetName().Text());
    for (const CCProperty& entry : section) {
      copy.SetValue(entry.GetKey().Text(), entry.GetValue().Text(), entry.GetDefaultValue().Text());
    }
  }
  m_config = std::move(renamed);
  m_modified = true;
  return true;
}

bool CConfigFile::DeleteChannel(const std::string& channel) {
  if (!m_config.RemoveSection(channel.c_str())) return false;
  m_modified = true;
  return true;
}

std::vector<std::string> CConfigFile::ChannelNames() const {
  std::vector<std::string> names;
  for (const CCPropertySet& section : m_config) {
    std::string name(section.GetName().View());
    if (IsChannelSection(name)) names.push_back(std::move(name));
  }
  return names;
}

std::string CConfigFile::Value(const std::string& channel, const char* key) const {
  CCStrStream value;
  m_config.GetString(channel.c_str(), key, value, "");
  return value.Text();
}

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
  settings.directory = text("LogDirectory");
  settings.templateTXT = text("LogFileTemplateTXT");
  settings.templateHTML = text("LogFileTemplateHTML");
  settings.templateXML = text("LogFileTemplateXML");
  settings.maxFileSizeKB = number("LogMaxFileSizeKB");
  settings.maxFiles = number("LogMaxFiles");
  settings.maxOldRunsToSave = number("LogMaxOldRunsToSave");
  settings.writePeriod = number("LogWritePeriod");
  settings.writeBufferSize = number("LogWriteBufferSize");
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
  settings.forwardTo = SplitCommaList(text("ForwardTo"));
  settings.useCreationFilter = flag("UseCreationFilter");
  settings.useWriteOutFilter = flag("UseWriteOutFilter");
  m_config.GetInt(kStdConfig, "ConfigReloadPeriod", settings.configReloadPeriod,
                  DisplayDefaultInt(ConfigSection::StdConfig, "ConfigReloadPeriod"));
  return settings;
}

void CConfigFile::StoreChannelSettings(const std::string& channel,
                                       const ChannelSettings& settings) {
  auto set = [&](const char* key, const std::string& value) {
    m_config.SetValue(channel.c_str(), key, value.c_str());
  };
  auto setFlag = [&](const char* key, bool value) { set(key, value ? "true" : "false"); };
  set("LogDestination", DestinationValue(settings.outputType));
  set("LogDirectory", settings.directory);
  set("LogFileTemplateTXT", settings.templateTXT);
  set("LogFileTemplateHTML", settings.templateHTML);
  set("LogFileTemplateXML", settings.templateXML);
  set("LogMaxFiles", std::to_string(settings.maxFiles));
  set("LogMaxFileSizeKB", std::to_string(settings.maxFileSizeKB));
  set("LogMaxOldRunsToSave", std::to_string(settings.maxOldRunsToSave));
  set("LogWritePeriod", std::to_string(settings.writePeriod));
  set("LogWriteBufferSize", std::to_string(settings.writeBufferSize));
  setFlag("UseStrategyDelOldMsg", settings.strategy == BufferStrategy::ThrowAwayOldest);
  setFlag("UseStrategyBlockSend", settings.strategy == BufferStrategy::BlockSender);
  setFlag("UseStrategyNothing", settings.strategy == BufferStrategy::IgnoreLimit);
  set("ServerLogChannelName", settings.serverChannelName);
  // The shipping keys only where they apply, so that file channels stay free of them.
  if (settings.outputType == OutputType::Syslog) {
    set("SyslogTransport", settings.syslogTransport);
    set("SyslogSocket", settings.syslogSocket);
    set("SyslogHost", settings.syslogHost);
    set("SyslogPort", std::to_string(settings.syslogPort));
    set("SyslogFacility", std::to_string(settings.syslogFacility));
  }
  if (settings.outputType == OutputType::Journal) set("JournalSocket", settings.journalSocket);
  set("PreRegisteredModules", JoinList(settings.preRegisteredModules));
  set("PreRegisteredCases", JoinList(settings.preRegisteredCases));
  set("ForwardTo", JoinList(settings.forwardTo));
  setFlag("UseCreationFilter", settings.useCreationFilter);
  setFlag("UseWriteOutFilter", settings.useWriteOutFilter);
  StoreReloadPeriod(settings.configReloadPeriod);
}

void CConfigFile::StoreReloadPeriod(int period) {
  m_config.SetValue(kStdConfig, "ConfigReloadPeriod", std::to_string(period).c_str());
  m_modified = true;
}

void CConfigFile::StoreValue(const std::string& channel, const char* key,
                             const std::string& value) {
  m_config.SetValue(channel.c_str(), key, value.c_str());
  m_modified = true;
}

std::string CConfigFile::SectionWithDirectory(const std::string& channel,
                                              const std::string& directory) const {
  for (const CCPropertySet& section : m_config) {
    std::string name(section.GetName().View());
    if (name == channel || !IsChannelSection(name)) continue;
    const CCProperty* entry = section.Find("LogDirectory");
    const std::string_view other = entry ? entry->GetValue().View() : std::string_view();
    if (other == directory) return name;
  }
  return "";
}
