/*
 * Opens a client connection to the log server and carries request and reply frames over it. Open
 * runs two steps, a transport connect and then the hello exchange, and the connection is usable
 * for Call only after both succeed. Hello and Call share Receive, which reads one length-prefixed
 * frame against a single deadline. A failed Open or a failed exchange in Call leaves the socket
 * closed, so the caller has to Open again.
 */
#include "engine/serverlink/ServerConnection.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/platform/ProcessLauncher.h"
#include "engine/serverlink/ServerRegistration.h"

namespace {

constexpr auto kStartPoll = std::chrono::milliseconds(20);

// Rounds down to whole milliseconds: with 0.6 ms left it returns 0, which Receive takes as timed
// out.
int MsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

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
                                     m_timeouts.connectMs);
  }
  int errorNumber = 0;
  if (orx::platform::ConnectUnix(address.path, m_socket, error, &errorNumber)) return true;
  // Only "nobody listens" leads to a start; any other connect failure is returned as it is. TCP
  // addresses have returned above and never start a program.
  if (!startRegistered || !orx::platform::IsNoListenerError(errorNumber)) return false;
  return StartRegisteredServer(address, error);
}

// A registered server that is not running is started on demand, serving this address; it ends
// again with its last client. It is waited for within the connect timeout. A failed start keeps
// the original reason.
bool ServerConnection::StartRegisteredServer(const ServerAddress& address, std::string& error) {
  const std::string program = orx::serverlink::RegisteredServerProgram();
  if (program.empty()) return false;
  // The address goes as one argument: a path holding quotes or blanks stays one path.
  std::string startError;
  if (orx::platform::StartProgram(program, {"--on-demand", "--address", address.ToString()},
                                  startError) == 0)
    return false;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeouts.connectMs);
  // Kept apart from error, so that the first connect's reason survives the failed retries and the
  // note below is appended to it.
  std::string retryError;
  // Sleeps before each try because the new process needs time to bind its socket. With the default
  // 3000 ms and a 20 ms poll that is at most about 150 tries.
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
  if (!orx::platform::SendAll(m_socket, bytes.data(), bytes.size(), m_timeouts.helloMs, error) ||
      !Receive(payload, m_timeouts.helloMs, error))
    return false;
  orx::protocol::FrameReader reader(payload);
  orx::protocol::ServerHello answer;
  if (!orx::protocol::ReadServerHello(reader, answer)) {
    error = "not a log server at " + address.ToString();
    return false;
  }
  switch (answer.status) {
    case orx::protocol::HelloStatus::Accepted:
      // Set only on acceptance and not reset by Close, so Version() describes the current
      // connection only after a successful Open.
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
  // Reached when the status is none of the named values, since an enum read from the wire need not
  // match an enumerator.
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
  if (orx::platform::SendAll(m_socket, bytes.data(), bytes.size(), m_timeouts.replyMs, error) &&
      Receive(reply, m_timeouts.replyMs, error))
    return true;
  // Replies are matched to requests by order alone. If the socket stayed open after a timeout, the
  // late reply would be read as the answer to the next request.
  Close();
  return false;
}

// The timeout bounds the whole frame: a peer that announces a large reply and sends it piece by
// piece, or not at all, does not hold the caller longer.
bool ServerConnection::Receive(std::vector<std::uint8_t>& payload, int timeoutMs,
                               std::string& error) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::uint8_t header[orx::protocol::kFrameHeaderSize];
  if (!orx::platform::ReceiveExact(m_socket, header, sizeof(header), timeoutMs, error))
    return false;
  std::uint32_t size = 0;
  // Only the header has been read, so an incomplete frame is the normal result here. Ruling out an
  // oversized one bounds the resize below to kMaxFrameSize.
  if (orx::protocol::PeekFrame(header, size) == orx::protocol::FrameStatus::Oversized) {
    error = "reply larger than the protocol allows";
    return false;
  }
  payload.resize(size);
  std::size_t received = 0;
  constexpr std::size_t kPiece = std::size_t{64} * 1024;
  // Each piece gets only the time still left: if the header took 1200 of 5000 ms, the first piece
  // may take 3800. A 150000-byte payload is read as 65536, 65536 and 18928 bytes; an empty one
  // skips the loop and succeeds.
  while (received < size) {
    const std::size_t piece = std::min(kPiece, size - received);
    const int left = MsLeft(deadline);
    if (left == 0 ||
        !orx::platform::ReceiveExact(m_socket, payload.data() + received, piece, left, error)) {
      // With no time left ReceiveExact was not called, so the reason has to be set here.
      if (left == 0) error = "timed out";
      return false;
    }
    received += piece;
  }
  return true;
}
