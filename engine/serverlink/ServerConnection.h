#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/StreamSocket.h"
#include "engine/serverlink/ServerAddress.h"
#include "engine/serverlink/ServerProtocol.h"

// How long a connection waits, in milliseconds: for the server to accept, for its answer to the
// first exchange, and for each reply (a batch is answered once the server has written it).
struct ServerTimeouts {
  int connectMs = 3000;
  int helloMs = 3000;
  int replyMs = 5000;
};

// The client's end of one connection to the log server, which is one Application object on the
// server's side. Used by one thread at a time. Every wait is bounded by its timeout: a reply
// (header and payload together) that does not arrive in time fails with "timed out".
class ServerConnection {
 public:
  explicit ServerConnection(ServerTimeouts timeouts = {}) : m_timeouts(timeouts) {}
  void SetTimeouts(const ServerTimeouts& timeouts) { m_timeouts = timeouts; }

  // Connects and makes the first exchange (version, and the token for TCP). When nobody listens
  // on a Unix address and a server program is registered, starts it and tries again for a few
  // seconds, unless startRegistered is false. False with a reason in the transport's words
  // ("connection refused") in error.
  bool Open(const ServerAddress& address, std::string& error, bool startRegistered = true);
  // Sends one request frame and reads its reply's payload into reply. False with a reason when
  // the connection failed; the connection is closed then.
  bool Call(orx::protocol::FrameWriter& request, std::vector<std::uint8_t>& reply,
            std::string& error);
  void Close() { m_socket.Close(); }
  bool IsOpen() const { return m_socket.IsValid(); }
  // The protocol version the server chose in the first exchange.
  std::uint16_t Version() const { return m_version; }

 private:
  bool Connect(const ServerAddress& address, std::string& error, bool startRegistered);
  bool StartRegisteredServer(const ServerAddress& address, std::string& error);
  bool Hello(const ServerAddress& address, std::string& error);
  bool Receive(std::vector<std::uint8_t>& payload, int timeoutMs, std::string& error);

  ServerTimeouts m_timeouts;
  orx::platform::SocketHandle m_socket;
  std::uint16_t m_version = 0;
};
