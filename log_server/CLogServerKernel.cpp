/*
 * Keeps the state that the connections of the log server share (the list of clients, the names of
 * open channels and a bounded report) and carries their requests to the one logging library. The
 * first client to connect initializes the library; later ones find it running. Methods that act
 * for a client leave its error on that connection and, when opening, closing or connecting, add a
 * report line. The lists, the report and their counters are guarded by m_lock, which is not
 * recursive: a method holding it must call ReportLocked, not Report.
 */
#include "log_server/CLogServerKernel.h"

#include <algorithm>

#include "engine/config/CCConfigAdapterFile.h"
#include "engine/config/CCRegionSet.h"
#include "engine/logging/CCBaseLog.h"
#include "engine/logging/ConfigRead.h"
#include "engine/platform/LocalTime.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/WallClock.h"
#include "engine/serverlink/ServerRegistration.h"
#include "log_server/CApplication.h"

namespace {

constexpr int kLevelSuccess = 1;
constexpr int kLevelClientFailure = 2;
constexpr int kLevelNoConfiguration = 4;

std::string ReadCurrentConfigFile() {
  return orx::platform::ReadSetting(orx::platform::SettingsScope::LocalMachine,
                                    orx::serverlink::kSettingsKey,
                                    orx::serverlink::kCurrentConfigFile)
      .value_or("");
}

// The text with every C0 control character and DEL as a blank.
std::string OneLine(std::string text) {
  // The length stays the same: "a\r\nb" becomes "a", two blanks and "b", so text from a client
  // cannot start a report line of its own. Without the cast, bytes from 0x80 up would be negative
  // where char is signed and would be blanked too.
  std::replace_if(
      text.begin(), text.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }, ' ');
  return text;
}

// [StdConfig] ServerSyncBatches of the server's configuration file.
bool ReadSyncBatches(const std::string& configFile) {
  // The same region set first names the source and then receives what is read from it, so the
  // source must be set before Read. An empty name, a failed read or a missing setting gives false.
  CCRegionSet config;
  config.SetValue("StdConfig", "SourceType", "", "FILE");
  config.SetValue("StdConfig", "SourceName", configFile.c_str(), "");
  CCConfigAdapterFile reader(config);
  return !configFile.empty() && reader.Read(config) &&
         ReadBool(config, "StdConfig", "ServerSyncBatches", false);
}

}  // namespace

// An empty configFile function selects the machine-wide setting. The function is kept, not its
// result, so the file name is looked up anew at each attempt to initialize.
CLogServerKernel::CLogServerKernel(OrxLogLib& library, ConfigFileSource configFile)
    : m_library(library),
      m_configFile(configFile ? std::move(configFile) : ConfigFileSource(ReadCurrentConfigFile)) {}

void CLogServerKernel::Report(const std::string& text, int /*level*/) {
  std::lock_guard<std::mutex> guard(m_lock);
  ReportLocked(text);
}

// The caller holds m_lock. m_reportLines has the newest line first while m_reportText has the
// oldest first, and both must hold the same lines. So dropping a last entry of 60 bytes removes
// the first 60 bytes of the text. Room is made before the new line is added, which keeps the count
// within kMaxReportLines.
void CLogServerKernel::ReportLocked(const std::string& text) {
  std::string stamp;
  orx::platform::FormatLocalTime(orx::platform::CurrentTimeSeconds(), "%d.%m.%Y %H:%M:%S", stamp);
  while (m_reportLines.size() >= kMaxReportLines) {
    m_reportText.erase(0, m_reportLines.back().size());
    m_reportLines.pop_back();
  }
  std::string line = stamp + "   " + OneLine(text) + "\r\n";
  m_reportText += line;
  m_reportLines.push_front(std::move(line));
  ++m_reportCounter;
  ++m_changeCounter;
}

// A name already listed changes neither the list nor the counters. Otherwise both counters
// advance, and m_changeCounter also counts report lines: a successful OpenChannel that adds a new
// name raises it by two.
bool CLogServerKernel::AddOpenChannel(const std::string& name) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (std::find(m_channels.begin(), m_channels.end(), name) != m_channels.end()) return false;
  m_channels.push_back(name);
  ++m_channelListCounter;
  ++m_changeCounter;
  return true;
}

bool CLogServerKernel::RemoveOpenChannel(const std::string& name) {
  std::lock_guard<std::mutex> guard(m_lock);
  const auto found = std::find(m_channels.begin(), m_channels.end(), name);
  if (found == m_channels.end()) return false;
  m_channels.erase(found);
  ++m_channelListCounter;
  ++m_changeCounter;
  return true;
}

// The list can change between two calls, so an index may have gone stale; it then yields an empty
// name or that of another channel.
std::string CLogServerKernel::OpenChannelName(int index) const {
  std::lock_guard<std::mutex> guard(m_lock);
  if (index < 0 || static_cast<std::size_t>(index) >= m_channels.size()) return {};
  return m_channels[static_cast<std::size_t>(index)];
}

// Only the address is kept, so the connection must be removed before it is destroyed; ClientList
// calls through it.
void CLogServerKernel::AddConnection(const CApplication& connection) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_connections.push_back(&connection);
}

void CLogServerKernel::RemoveConnection(const CApplication& connection) {
  std::lock_guard<std::mutex> guard(m_lock);
  std::erase(m_connections, &connection);
}

std::vector<std::string> CLogServerKernel::ClientList() const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::vector<std::string> clients;
  // Describe runs with m_lock held and so must not call back into a locking method of the kernel.
  for (const CApplication* connection : m_connections) clients.push_back(connection->Describe());
  return clients;
}

std::string CLogServerKernel::ReportText() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_reportText;
}

std::vector<std::string> CLogServerKernel::ReportLines() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return {m_reportLines.begin(), m_reportLines.end()};
}

bool CLogServerKernel::ConnectClient(CApplication& connection, const std::string& applicationName) {
  connection.SetClient(applicationName);
  const std::string connected =
      "Client '" + applicationName + "': connected. (" + connection.Peer() + ")";
  if (m_library.IsInitialized()) {
    connection.ClearError();
    Report(connected, kLevelSuccess);
    return true;
  }
  // Reached again by each client until an initialization succeeds, so a configuration file named
  // later is picked up without a restart. With an empty name Initialize is still called, to give
  // the connection the library's error, but the second report line is left out.
  const std::string configFile = m_configFile();
  if (configFile.empty())
    Report(
        "OrxLogServer initialization failed (No configuration file for OrxLogServer "
        "specified.)",
        kLevelNoConfiguration);
  if (m_library.Initialize(applicationName.c_str(), configFile.c_str())) {
    // Read once, on success; clients that find the library initialized return earlier and keep
    // this choice.
    m_syncBatches = ReadSyncBatches(configFile);
    m_sequences.SetSyncWrites(m_syncBatches);
    connection.ClearError();
    Report("OrxLogServer initialized (logchannel 'StdLog' opened)", kLevelSuccess);
    AddOpenChannel("StdLog");
    Report(connected, kLevelSuccess);
    return true;
  }
  connection.TakeErrorFromLibrary();
  if (!configFile.empty())
    Report("Client '" + applicationName + "': connect failed. (" +
               connection.LastErrorDescription() + ")",
           kLevelClientFailure);
  return false;
}

bool CLogServerKernel::OpenChannel(CApplication& connection, const std::string& name) {
  // Channels are shared by all clients: one that is already open counts as success, without a
  // report line and with the connection's last error left as it was.
  if (m_library.GetLogChannel(name.c_str()) != nullptr) return true;
  const std::string prefix = "Client '" + connection.ClientName() + "': logchannel '" + name + "' ";
  if (m_library.OpenLogChannel(name.c_str()) != nullptr) {
    connection.ClearError();
    AddOpenChannel(name);
    Report(prefix + "opened.", kLevelSuccess);
  } else {
    connection.TakeErrorFromLibrary();
    Report(prefix + "open faileded. (" + connection.LastErrorDescription() + ")",
           kLevelClientFailure);
  }
  // The library's own lookup decides the result, not the list of names kept here.
  return m_library.GetLogChannel(name.c_str()) != nullptr;
}

bool CLogServerKernel::CloseChannel(CApplication& connection, const std::string& name) {
  if (m_library.GetLogChannel(name.c_str()) == nullptr) return true;
  const std::string prefix = "Client '" + connection.ClientName() + "': logchannel '" + name + "' ";
  const bool closed = m_library.CloseLogChannel(name.c_str());
  if (closed) {
    connection.ClearError();
    RemoveOpenChannel(name);
    Report(prefix + "closed.", kLevelSuccess);
  } else {
    connection.TakeErrorFromLibrary();
    Report(prefix + "close failed. (" + connection.LastErrorDescription() + ")",
           kLevelClientFailure);
  }
  return closed;
}

std::string CLogServerKernel::ChannelOutput(const std::string& name) {
  OrxOutputLogChannel* channel = m_library.GetLogChannel(name.c_str());
  return channel != nullptr ? channel->GetCurrentLogFile() : "";
}

OrxOutputLogChannel* CLogServerKernel::FindOpenChannel(CApplication& connection,
                                                       const std::string& name) {
  // Sets the error only on failure; clearing an older one is left to the caller once its work is
  // done.
  OrxOutputLogChannel* channel = m_library.GetLogChannel(name.c_str());
  if (channel == nullptr) connection.SetError(-9010, "Server logchannel not open '" + name + "'");
  return channel;
}

bool CLogServerKernel::WriteNow(CApplication& connection, const std::string& module,
                                const std::string& logCase, const std::string& text,
                                std::int16_t level, const std::string& channelName) {
  OrxOutputLogChannel* channel = FindOpenChannel(connection, channelName);
  if (channel == nullptr) return false;
  channel->QuickLog(module.c_str(), logCase.c_str(), text.c_str(), static_cast<OrxLogLevel>(level));
  connection.ClearError();
  return true;
}

// Outputs are reset first, so they are valid on every return. An empty batch succeeds without
// looking for the channel; a channel that is not open gives -1 with nothing written.
std::int16_t CLogServerKernel::WriteWithTime(CApplication& connection,
                                             const std::string& channelName,
                                             std::span<const orx::protocol::LogRecord> records,
                                             std::uint32_t& written, OrxLogMsg& sent) {
  written = 0;
  sent = OrxLogMsg();
  if (records.empty()) return 0;
  OrxOutputLogChannel* channel = FindOpenChannel(connection, channelName);
  if (channel == nullptr) return -1;
  for (const orx::protocol::LogRecord& record : records) {
    OrxLogMsg message = channel->CreateLogMsg(record.module.c_str(), record.logCase.c_str(),
                                              static_cast<OrxLogLevel>(record.level));
    // The record keeps the time given by the client instead of the time of its arrival here.
    message.GetBaseLog()->SetTime(record.timeStamp);
    message << record.text.c_str();
    // sent ends as the last message that Send accepted, while written counts every record handled:
    // of three records with the third not accepted, written is 3 and sent is the second. If none
    // was accepted, sent stays null.
    if (message.Send()) sent = message;
    ++written;
  }
  connection.ClearError();
  return 0;
}
