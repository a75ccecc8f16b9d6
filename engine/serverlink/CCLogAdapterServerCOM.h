#pragma once

#include <cstdint>
#include <deque>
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
// A batch whose reply never came is held by the adapter, out of reach of the channel's
// strategy, and sent again under its numbers before anything else; a spool keeps the identity
// and numbers, so that the process that delivers it is covered by the same check.
//
// Error codes and texts (the transport's reason where the text asks for a "COM error"):
//   -8912 "Cannot initialize OrxLogServer. COM error: <reason> (<address>)"  no server or no
//         connection
//   -8913 "Cannot initialize OrxLogServer: <server's reason>"      Initialize refused
//   -8911 "Cannot initialize OrxLogServer."                         any other failure there
//   -8922 "Cannot open server logchannel '<name>'. COM Error: <reason>"
//   -8923 "Cannot open server logchannel '<name>': <server's reason>"
//   -8921 "Cannot open server logchannel '<name>'."
//   -8932 "Cannot send to OrxLogServer. COM error: <reason>"        a failed send
// The server's address: ServerAddress::Default() at every connect. Open and CurrentOutput (the
// application's calls) wait at most ServerConnectTimeout + ServerHelloTimeout + 3 x
// ServerReplyTimeout.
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
  // Sends one message as a batch of one; false (connection dropped) unless the server wrote it
  // or it is held for sending again.
  bool WriteMessage(CCBaseLog& message) override;
  bool Connect() override;

 protected:
  // Sends a batch; messages sent without a reply count as written and are held (unconfirmed).
  bool WriteBatch(std::span<CCBaseLog* const> messages, std::size_t& written) override;
  bool WriteUnconfirmed() override;
  bool WriteSpooled(std::span<SpooledMessage* const> messages, std::size_t& written) override;
  void TakeUnconfirmed(std::vector<SpoolRecord>& out) override;
  bool HasUnconfirmed() const override { return !m_unconfirmed.empty(); }
  void Number(SpoolRecord& record) override;

 private:
  struct Failure {
    std::int16_t code = 0;
    std::string text;
  };
  // What became of a batch: written (all or the first part), or no reply (the server may have
  // written any part of it).
  enum class Outcome { Written, Refused, NoReply };
  // Connects connection from scratch: Initialize, then (unless initializeOnly) OpenLogChannel.
  bool ConnectInto(ServerConnection& connection, bool initializeOnly, Failure& failure);
  bool CallBool(ServerConnection& connection, orx::protocol::FrameWriter& request, bool& result,
                std::string& error, bool& malformed);
  std::string ServerReason(ServerConnection& connection);
  bool SendFailed(const std::string& reason);
  // Sends the messages (as many as fit into one request: count) as a batch of the stream
  // identity numbered from first, unnumbered for an empty identity or a version 1 server; done
  // receives how many the server wrote.
  Outcome SendBatch(const std::string& identity, std::uint64_t first,
                    std::span<CCBaseLog* const> messages, std::uint32_t& count,
                    std::uint32_t& done);
  // The configured timeouts, bounded while the channel closes.
  ServerTimeouts ChannelTimeouts() const;

  static std::string NewIdentity();

  ServerConnection m_connection;
  const std::string m_identity = NewIdentity();
  // How many messages of the stream the server has confirmed, and the last number given.
  std::uint64_t m_confirmed = 0;
  std::uint64_t m_lastNumber = 0;
  // Sent under the numbers m_confirmed + 1 ... without a reply: sent again first.
  std::deque<PendingLogMsg> m_unconfirmed;
  orx::protocol::FrameWriter m_request;
  std::vector<std::uint8_t> m_reply;
};
