#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/serverlink/ServerAddress.h"
#include "engine/serverlink/ServerConnection.h"

// The manager's view of the log server: one connection that uses only the protocol's read-only
// members (docs/protocol.md) and never calls Initialize, so the manager is no logging client.
// Connecting never starts a server. Every reading returns nothing when the server does not
// answer; the connection is then closed and Connect must be called again. Not thread-safe.
class LogServerReader {
 public:
  // Called on the requesting thread before every connect and every request, so that a test can
  // see where requests run. Must be thread-safe when readers on several threads share it.
  using RequestObserver = std::function<void()>;

  explicit LogServerReader(ServerAddress address, RequestObserver observer = {})
      : m_address(std::move(address)), m_observer(std::move(observer)) {}

  // Opens a new connection (closing the old one). False when no server answers.
  bool Connect();
  bool IsConnected() const { return m_connection.IsOpen(); }
  void Disconnect() { m_connection.Close(); }

  // Whether the server's logging library is initialised (member IsInitialized).
  std::optional<bool> IsInitialized();
  // The change counters of the channel list and the report (low 16 bits, as the server
  // sends them).
  std::optional<std::int16_t> ModifyIndexLogChannelList();
  std::optional<std::int16_t> ModifyIndexStateMsgList();
  // The open server channel at index; "" past the end.
  std::optional<std::string> GetLogChannelName(std::int16_t index);
  // The whole report text, oldest line first.
  std::optional<std::string> GetStateMsgListStr();
  std::optional<std::string> GetVersionInfoStr();
  // The channel's current log file; "" when the channel is not open.
  std::optional<std::string> LogChannelGetCurrentLogFile(const std::string& channel);
  // The server's connections, "Client 'name' (pid P, uid U)" each, the reader's own included.
  std::optional<std::vector<std::string>> GetClientList();

 private:
  // Sends request, reads the reply into a reader and hands it to read; nothing when the call
  // failed or the reply does not hold exactly what read takes.
  template <typename Value, typename Read>
  std::optional<Value> Call(orx::protocol::FrameWriter& request, Read read);
  std::optional<std::int16_t> Counter(orx::protocol::Member member);
  std::optional<std::string> Text(orx::protocol::FrameWriter& request);

  void Observe() const {
    if (m_observer) m_observer();
  }

  ServerAddress m_address;
  RequestObserver m_observer;
  ServerConnection m_connection;
};
