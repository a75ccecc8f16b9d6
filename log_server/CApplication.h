#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <orxloglib2/OrxLogLib.h>

#include "engine/serverlink/ServerProtocol.h"

class CLogServerKernel;

// The state and members of one client connection (the server's Application object): the
// client's name, whether it has initialised, and its last error. Members keep their names,
// parameters and results; failures come back as results and the last error, never otherwise.
// Used by the serving thread only.
class CApplication {
 public:
  // peer describes the other end for report lines ("pid 12, uid 1000").
  // The object is listed in the kernel's connections for its whole life.
  CApplication(CLogServerKernel& kernel, std::string peer);
  ~CApplication();
  CApplication(const CApplication&) = delete;
  CApplication& operator=(const CApplication&) = delete;

  void Test() {}
  bool Initialize(const std::string& appName);
  bool Shutdown();
  bool QuickLog(const std::string& module, const std::string& logCase, const std::string& text,
                std::int16_t level, const std::string& channel);
  std::int16_t LastErrorCode() const { return m_lastErrorCode; }
  const std::string& LastErrorDescription() const { return m_lastErrorText; }
  bool IsInitialized();
  bool OpenLogChannel(const std::string& name);
  bool CloseLogChannel(const std::string& name);
  bool LogChannelIsOpen(const std::string& name);
  // Nothing (a null string) when the channel is not open.
  std::optional<std::string> LogChannelGetCurrentLogFile(const std::string& name);
  std::int16_t QuickLogEx(std::int64_t timeStamp, const std::string& module,
                          const std::string& logCase, const std::string& text, std::int16_t level,
                          const std::string& channel);
  std::string GetLogChannelName(std::int16_t index);
  std::int16_t ModifyIndexLogServer() const;
  std::int16_t ModifyIndexLogChannelList() const;
  std::int16_t ModifyIndexStateMsgList() const;
  std::string GetStateMsgListStr() const;
  std::string GetVersionInfoStr() const;
  // Every connection of the server, as Describe gives it, in the order of connecting.
  std::vector<std::string> GetClientList() const;
  // QuickLogEx for each record in order, stopping at the first non-zero result, which it
  // returns (0 when all were written); written counts the written ones. sent: see
  // CLogServerKernel::WriteWithTime.
  std::int16_t QuickLogBatch(const std::string& channel,
                             std::span<const orx::protocol::LogRecord> records,
                             std::uint32_t& written, OrxLogMsg& sent);

  // QuickLogBatch for the records of client's message stream numbered first, first + 1, ...:
  // records the server has already handed to a channel are left out and counted as written, and
  // so are those a killed server had written of a batch it had not recorded (found through the
  // batch's start in the journal). Before the rest is handed to the channel, the journal gets
  // where it starts. last receives the number of the last record written or left out (first - 1
  // when none).
  std::int16_t QuickLogBatchSequenced(const std::string& client, std::uint64_t first,
                                      const std::string& channel,
                                      std::span<const orx::protocol::LogRecord> records,
                                      std::uint32_t& written, OrxLogMsg& sent, std::uint64_t& last);

  // The error rules the kernel applies.
  void ClearError();
  void TakeErrorFromLibrary();
  void SetError(std::int16_t code, std::string text);

  const std::string& ClientName() const { return m_clientName; }
  void SetClient(const std::string& name);
  bool Initialized() const { return m_initialized; }
  const std::string& Peer() const { return m_peer; }
  // "Client 'name'" once the client has named itself, else "Connection"; then the peer.
  std::string Describe() const;

 private:
  // The needs-initialisation check: sets -9000 and returns false when not initialised.
  bool CheckInitialized();
  // Records as written the records of client's unfinished batch from before a restart that are
  // in the channel's files; records holds the stream's records from number first on.
  void TakeWrittenPartOfUnfinishedBatch(const std::string& client, std::uint64_t first,
                                        std::span<const orx::protocol::LogRecord> records);

  CLogServerKernel& m_kernel;
  std::string m_peer;
  std::string m_clientName;
  std::int16_t m_lastErrorCode = 0;
  bool m_initialized = false;
  std::string m_lastErrorText;
};
