#pragma once

#include <string>
#include <vector>

// What the editor shows and edits of one channel, and the engine's texts for it.

// The output types; LogServer is the destination "SVRCOM", Nothing "NOTHING". Other stands for
// every value that is none of these ("XLS", a misspelt one), kept as written.
enum class OutputType { KLF, TXT, HTML, XML, LogServer, Syslog, Journal, Nothing, Other };

// What happens when the pending messages reach the buffer size.
enum class BufferStrategy { ThrowAwayOldest, BlockSender, IgnoreLimit };

struct ChannelSettings {
  OutputType outputType = OutputType::KLF;
  std::string otherDestination;  // the "LogDestination" of OutputType::Other
  std::string directory;
  std::string templateTXT;
  std::string templateHTML;
  std::string templateXML;
  int maxFileSizeKB = 0;
  int maxFiles = 0;
  int maxOldRunsToSave = 0;
  int writePeriod = 0;
  int writeBufferSize = 0;
  BufferStrategy strategy = BufferStrategy::ThrowAwayOldest;
  std::string serverChannelName;
  // The keys of the SYSLOG and JOURNAL destinations, stored only for a channel of that type.
  std::string syslogTransport;  // "LOCAL", "UDP" or "TCP"
  std::string syslogSocket;
  std::string syslogHost;
  int syslogPort = 0;
  int syslogFacility = 0;
  std::string journalSocket;
  std::vector<std::string> preRegisteredModules;
  std::vector<std::string> preRegisteredCases;
  std::vector<std::string> forwardTo;
  bool useCreationFilter = false;
  bool useWriteOutFilter = false;
  // [StdConfig] "ConfigReloadPeriod", stored with every channel.
  int configReloadPeriod = 0;
};

// The "LogDestination" value of an output type ("KLF", "TXT", "HTML", "XML", "SVRCOM", "SYSLOG",
// "JOURNAL", "NOTHING"); "" for Other.
const char* DestinationValue(OutputType type);
// The "LogDestination" value of a channel's settings: Other's value as it stands.
std::string DestinationValue(const ChannelSettings& settings);
// The output type a "LogDestination" value shows as; Other for a value of no type.
OutputType OutputTypeOf(const std::string& destination);

// Joins list items with ", ".
std::string JoinList(const std::vector<std::string>& items);
