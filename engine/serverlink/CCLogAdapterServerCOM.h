#pragma once

#include <cstdint>
#include <string>

#include "engine/serverlink/CCLogAdapterServer.h"
#include "engine/serverlink/ServerConnection.h"

// The log server adapter over the server's protocol (docs/protocol.md): one connection is one
// Application object of the server. Connecting sends Initialize (application name) and
// OpenLogChannel (server channel name); messages go as QuickLogBatchSequenced requests
// (QuickLogBatch to a server of protocol version 1), each answered once the server has written
// them out. The channel object's messages form one stream under a random 128-bit identity that
// is kept across reconnects; each message sent is numbered in it (1, 2, ...), so that a server
// restarted after writing a batch it could not confirm leaves the batch out when it comes again.
//
// Error codes and texts (the transport's reason where the text asks for a "COM error"):
//   -8912 "Cannot initialize OrxLogServer. COM error: <reason>\n"  no server or no connection
//   -8913 "Cannot initialize OrxLogServer: <server's reason>"      Initialize refused
//   -8911 "Cannot initialize OrxLogServer."                         any other failure there
//   -8922 "Cannot open server logchannel '<name>'. COM Error: <reason>"
//   -8923 "Cannot open server logchannel '<name>': <server's reason>"
//   -8921 "Cannot open server logchannel '<name>'."
//   -8932 "Cannot send to OrxLogServer. COM error: <reason>\n"      a failed send
// The server's address: ServerAddress::Default() at every connect.
class CCLogAdapterServerCOM : public CCLogAdapterServer {
 public:
  using CCLogAdapterServer::CCLogAdapterServer;
  // Drops the connection.
  ~CCLogAdapterServerCOM() override;

  // Connects, opens the server channel and disconnects again; on failure the code and text.
  bool Open(std::int16_t& errorCode, std::string& errorText) override;
  // The server's current file of the server channel, "" when the server cannot be reached or
  // the channel is not open there. Any thread; a connection of its own.
  std::string CurrentOutput() override;
  // Drops the connection (the channel's thread ends).
  void OnThreadExit() override;
  // Sends one message as a batch of one; false (connection dropped) unless the server wrote it.
  bool WriteMessage(CCBaseLog& message) override;
  bool Connect() override;

 protected:
  bool WriteBatch(std::span<CCBaseLog* const> messages, std::size_t& written) override;

 private:
  struct Failure {
    std::int16_t code = 0;
    std::string text;
  };
  // Connects connection from scratch: Initialize, then (unless initializeOnly) OpenLogChannel.
  bool ConnectInto(ServerConnection& connection, bool initializeOnly, Failure& failure);
  bool CallBool(ServerConnection& connection, orx::protocol::FrameWriter& request, bool& result,
                std::string& error, bool& malformed);
  std::string ServerReason(ServerConnection& connection);
  bool SendFailed(const std::string& reason);

  static std::string NewIdentity();

  ServerConnection m_connection;
  const std::string m_identity = NewIdentity();
  // How many messages of the stream the server has confirmed.
  std::uint64_t m_confirmed = 0;
  orx::protocol::FrameWriter m_request;
  std::vector<std::uint8_t> m_reply;
};
