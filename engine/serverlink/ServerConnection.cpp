#include "engine/serverlink/ServerConnection.h"

#include <chrono>
#include <thread>

#include "engine/platform/ProcessLauncher.h"
#include "engine/serverlink/ServerRegistration.h"

namespace {

// A batch is answered once the server has written it out, which may take a disk's while.
constexpr int kReplyTimeoutMs = 30000;
constexpr int kSendTimeoutMs = 30000;
// A server behind a network that drops the connection request is given up after this long.
constexpr int kConnectTimeoutMs = 5000;
// How long a client waits for a server it started itself.
constexpr auto kStartWait = std::chrono::seconds(5);
constexpr auto kStartPoll = std::chrono::milliseconds(20);

}  // namespace

bool ServerConnection::Open(const ServerAddress& address, std::string& error,
                            bool startRegistered) {
  Close();
  if (!Connect(address, error, startRegistered)) return false;
  if (Hello(address, error)) return true;
  Close();
  return false;
}

bool ServerConnection::Connect(const ServerAddress& address, std::string& error,
                               bool startRegistered) {
  if (address.tcp) {
    return orx::platform::ConnectTcp(address.host, address.port, m_socket, error,
                                     kConnectTimeoutMs);
  }
  int errorNumber = 0;
  if (orx::platform::ConnectUnix(address.path, m_socket, error, &errorNumber)) return true;
  if (!startRegistered || !orx::platform::IsNoListenerError(errorNumber)) return false;
  return StartRegisteredServer(address, error);
}

// A registered server that is not running is started on demand, serving this address; it ends
// again with its last client. A failed start keeps the original reason.
bool ServerConnection::StartRegisteredServer(const ServerAddress& address, std::string& error) {
  const std::string program = orx::serverlink::RegisteredServerProgram();
  if (program.empty()) return false;
  // The address goes as one argument: a path holding quotes or blanks stays one path.
  std::string startError;
  if (orx::platform::StartProgram(program, {"--on-demand", "--address", address.ToString()},
                                  startError) == 0)
    return false;
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  std::string retryError;
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kStartPoll);
    if (orx::platform::ConnectUnix(address.path, m_socket, retryError)) return true;
  }
  error += " (a registered server was started but did not answer)";
  return false;
}

bool ServerConnection::Hello(const ServerAddress& address, std::string& error) {
  orx::protocol::FrameWriter frame;
  orx::protocol::ClientHello hello;
  if (address.tcp) hello.token = ClientToken();
  orx::protocol::WriteClientHello(frame, hello);
  const auto bytes = frame.Frame();
  std::vector<std::uint8_t> payload;
  if (!orx::platform::SendAll(m_socket, bytes.data(), bytes.size(), kSendTimeoutMs, error) ||
      !Receive(payload, error))
    return false;
  orx::protocol::FrameReader reader(payload);
  orx::protocol::ServerHello answer;
  if (!orx::protocol::ReadServerHello(reader, answer)) {
    error = "not a log server at " + address.ToString();
    return false;
  }
  switch (answer.status) {
    case orx::protocol::HelloStatus::Accepted:
      m_version = answer.version;
      return true;
    case orx::protocol::HelloStatus::NoCommonVersion:
      error = "protocol version not supported by the server";
      return false;
    case orx::protocol::HelloStatus::TokenRefused:
      error = "access token refused by the server";
      return false;
    case orx::protocol::HelloStatus::TooManyConnections:
      error = "connection refused by the server: too many connections (of this user, or in all)";
      return false;
  }
  error = "unexpected answer from the server";
  return false;
}

bool ServerConnection::Call(orx::protocol::FrameWriter& request, std::vector<std::uint8_t>& reply,
                            std::string& error) {
  const auto bytes = request.Frame();
  if (!m_socket.IsValid()) {
    error = "not connected";
    return false;
  }
  if (orx::platform::SendAll(m_socket, bytes.data(), bytes.size(), kSendTimeoutMs, error) &&
      Receive(reply, error))
    return true;
  Close();
  return false;
}

bool ServerConnection::Receive(std::vector<std::uint8_t>& payload, std::string& error) {
  std::uint8_t header[orx::protocol::kFrameHeaderSize];
  if (!orx::platform::ReceiveExact(m_socket, header, sizeof(header), kReplyTimeoutMs, error))
    return false;
  std::uint32_t size = 0;
  if (orx::protocol::PeekFrame(header, size) == orx::protocol::FrameStatus::Oversized) {
    error = "reply larger than the protocol allows";
    return false;
  }
  payload.resize(size);
  return orx::platform::ReceiveExact(m_socket, payload.data(), size, kReplyTimeoutMs, error);
}
