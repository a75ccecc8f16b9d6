#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include <orxloglib2/OrxLogLib.h>

#include "engine/serverlink/ServerProtocol.h"
#include "log_server/ClientSequences.h"

class CApplication;

// The log server's bookkeeping: the report (at most 100 time-stamped lines, newest first, that
// the server manager shows), the list of open server channels, the change counters, and the
// algorithms that connect clients and open, close and write server channels through the
// server's own logging library (its channels, configuration file, rotation and live reload).
//
// Every operation is atomic under the kernel's lock; the counters may be read without it.
// The library and the per-connection objects are not owned.
class CLogServerKernel {
 public:
  // The server library's configuration file ("CurrentConfigFile"); "" when none is set.
  using ConfigFileSource = std::function<std::string()>;

  static constexpr std::size_t kMaxReportLines = 100;

  // configFile is asked each time a client initialises the library; the default reads
  // "CurrentConfigFile" from the machine settings store.
  explicit CLogServerKernel(OrxLogLib& library, ConfigFileSource configFile = {});

  // Adds a report line: local time "%d.%m.%Y %H:%M:%S", three blanks, text, CR LF. The text
  // holds names that clients chose: its control characters (line breaks, ESC, ...) become
  // blanks, so that a name cannot add a line of its own or drive the terminal that shows the
  // report. The level is accepted and not used.
  void Report(const std::string& text, int level);
  // Appends name unless present; false when it was present.
  bool AddOpenChannel(const std::string& name);
  // Removes name; false when it was not there.
  bool RemoveOpenChannel(const std::string& name);
  // The name at a 0-based position; "" for a negative index or one not below the count.
  std::string OpenChannelName(int index) const;
  // All report lines joined, oldest first.
  std::string ReportText() const;
  // The report lines, newest first.
  std::vector<std::string> ReportLines() const;
  static const char* VersionText() { return "2.6.10.0"; }

  std::uint32_t ChangeCounter() const { return m_changeCounter.load(); }
  std::uint32_t ChannelListCounter() const { return m_channelListCounter.load(); }
  std::uint32_t ReportCounter() const { return m_reportCounter.load(); }

  // Connects a client (Initialize); the first successful one initialises the library.
  bool ConnectClient(CApplication& connection, const std::string& applicationName);
  // Opens a server channel, or finds it open; true when it is open afterwards.
  bool OpenChannel(CApplication& connection, const std::string& name);
  // Closes an open server channel; true when there was none of that name.
  bool CloseChannel(CApplication& connection, const std::string& name);
  // Writes one message stamped with the server's time (QuickLog); false (-9010) when the channel
  // is not open.
  bool WriteNow(CApplication& connection, const std::string& module, const std::string& logCase,
                const std::string& text, std::int16_t level, const std::string& channel);
  // Writes the records in order with their own times (QuickLogEx for each); returns the first
  // non-zero result (-1 with -9010 for a channel that is not open) or 0, with the number
  // written. sent receives a handle on the last message handed to the channel (the null message
  // when none was), so that the caller can tell when it has been written out.
  std::int16_t WriteWithTime(CApplication& connection, const std::string& channel,
                             std::span<const orx::protocol::LogRecord> records,
                             std::uint32_t& written, OrxLogMsg& sent);

  // The file the open channel name writes into now; "" when it is not open or writes no file.
  std::string ChannelOutput(const std::string& name);

  OrxLogLib& Library() { return m_library; }
  // [StdConfig] ServerSyncBatches, read when a client initialises the library: sequenced batches'
  // files and journal records are synced to the disk before they are confirmed.
  bool SyncBatches() const { return m_syncBatches; }
  // The clients' message numbers; the serving thread's alone.
  ClientSequences& Sequences() { return m_sequences; }

  // The connections, kept by CApplication itself for the server manager's client list.
  void AddConnection(const CApplication& connection);
  void RemoveConnection(const CApplication& connection);
  // Each connection's Describe(), in the order of connecting.
  std::vector<std::string> ClientList() const;

 private:
  void ReportLocked(const std::string& text);
  OrxOutputLogChannel* FindOpenChannel(CApplication& connection, const std::string& name);

  mutable std::mutex m_lock;
  OrxLogLib& m_library;
  ConfigFileSource m_configFile;
  std::deque<std::string> m_reportLines;  // newest first
  std::string m_reportText;               // oldest first
  std::vector<std::string> m_channels;
  std::vector<const CApplication*> m_connections;
  ClientSequences m_sequences;
  bool m_syncBatches = false;
  std::atomic<std::uint32_t> m_changeCounter{0};
  std::atomic<std::uint32_t> m_channelListCounter{0};
  std::atomic<std::uint32_t> m_reportCounter{0};
};
