#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/serverlink/ServerConnection.h"
#include "engine/spool/CCLogAdapterRemote.h"

// Output of a channel whose "LogDestination" is "SVRCOM": the channel's messages go to the log
// server, into the server channel named by "ServerLogChannelName" (default "SectionStr").
//
// WritePending, the same for every transport: the engine's registration notices ("LOG" with
// "UNREG MOD" or "UNREG CASE") are let go unsent; the others go in order, many per round trip,
// after the dropped-messages note when one is due. Messages the server has not confirmed stay
// pending in their order, and after any failure the next write connects from scratch. What is
// still undelivered when the channel closes goes to the spool (CCLogAdapterRemote.h).
//
// Waits: "ServerConnectTimeout", "ServerHelloTimeout" and "ServerReplyTimeout" (ms) bound each
// step of a connection; the channel's thread keeps trying at every write period.
//
// All operations run on the channel's thread, except Open (the opening thread, before the
// channel's thread starts) and CurrentOutput (any thread; it uses a connection of its own).
class CCLogAdapterServer : public CCLogAdapterRemote {
 public:
  explicit CCLogAdapterServer(const CCLogAdapterArgs& args);

  // Reads "ServerLogChannelName" and the timeouts, then the base settings.
  bool Reconfigure(const CCRegionSet& regions, bool construction) override;
  // Makes sure a connection exists (connecting from scratch when there is none); false leaves
  // the error code and text set.
  virtual bool Connect() = 0;

  std::string ServerChannelName() const;
  std::string ApplicationName() const;
  // The configured timeouts; any thread.
  ServerTimeouts Timeouts() const;
  // The code of the last error (0 when none); the text is GetErrorText.
  std::int16_t GetErrorCode() const { return m_errorCode; }

 protected:
  // Connects, then writes what the server has not confirmed and the pending list.
  void WriteOwn() override;
  // Writes what was sent without a confirmation; true when nothing of it is left.
  virtual bool WriteUnconfirmed() = 0;
  // WriteBatch (see the base) writes over the connection and counts what the server has
  // written; after a failure the connection is dropped.
  void SetError(std::int16_t code, std::string text);

 private:
  mutable std::mutex m_namesLock;  // the names are read by CurrentOutput on other threads
  std::string m_serverChannelName;
  std::string m_applicationName;
  ServerTimeouts m_timeouts;
  std::int16_t m_errorCode = 0;
};
