#include "log_server/CLogServer.h"

#include <algorithm>
#include <chrono>

#include "engine/logging/CCBaseLog.h"
#include "engine/logging/CCLogChannel.h"
#include "engine/logging/CCMessageHandlerLogging.h"
#include "engine/logging/CCModuleLogging.h"
#include "log_server/ApplicationDispatch.h"
#include "log_server/CLogServerKernel.h"

using orx::platform::PollEntry;
using orx::protocol::FrameStatus;

namespace {

constexpr std::size_t kReadChunk = 256 * 1024;
// While replies wait for a write without a wake-up of their own (a write that failed and is
// retried by the channel's period), how often they are looked at.
constexpr int kPendingCheckMs = 50;
constexpr auto kDrainLimit = std::chrono::seconds(10);
constexpr auto kOnDemandLinger = std::chrono::seconds(2);
constexpr int kClientFailureLevel = 2;

bool TokensEqual(const std::string& given, const std::string& expected) {
  // Takes as long for every wrong token of a length, so that timing tells nothing.
  unsigned difference = given.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < given.size(); ++i)
    difference |=
        static_cast<unsigned char>(given[i]) ^
        static_cast<unsigned char>(expected[i % std::max<std::size_t>(expected.size(), 1)]);
  return difference == 0 && !expected.empty();
}

}  // namespace

CLogServer::CLogServer(CLogServerKernel& kernel) : m_kernel(kernel) {}

CLogServer::~CLogServer() = default;

void CLogServer::AddListener(orx::platform::SocketHandle listener, bool tcp, std::string token) {
  m_listeners.push_back(Listener{std::move(listener), tcp, std::move(token)});
}

void CLogServer::Run(const orx::platform::WakeEvent& wake) {
  std::vector<PollEntry> entries;
  while (!orx::platform::StopRequested()) {
    entries.clear();
    entries.push_back(PollEntry{wake.Fd(), true});
    // At the connection limit new clients wait in the listening sockets' backlog.
    const bool accepting = m_connections.size() < kMaxConnections;
    for (const Listener& listener : m_listeners)
      entries.push_back(PollEntry{listener.socket.Fd(), accepting});
    for (const auto& connection : m_connections) {
      PollEntry entry{connection->socket.Fd()};
      entry.wantRead = !connection->closeAfterOutput && !IsBackedUp(*connection);
      entry.wantWrite = connection->outputSent < connection->output.size();
      entries.push_back(entry);
    }
    orx::platform::PollSockets(entries, PollTimeout());
    if (entries[0].readable) wake.Drain();
    for (std::size_t i = 0; i < m_listeners.size(); ++i) {
      if (entries[1 + i].readable) AcceptAll(m_listeners[i]);
    }
    // Connections accepted just now have no entry yet: they are served from the next pass.
    const std::size_t polled = entries.size() - 1 - m_listeners.size();
    for (std::size_t i = 0; i < polled; ++i) {
      Connection& connection = *m_connections[i];
      const PollEntry& entry = entries[1 + m_listeners.size() + i];
      if (entry.readable && !ReadInput(connection)) continue;
      // Also frames read earlier that waited while this connection's replies were backed up.
      if (!ServeFrames(connection)) continue;
      ReleaseReadyReplies(connection);
      if ((entry.writable || connection.outputSent < connection.output.size()) &&
          !WriteOutput(connection))
        continue;
      if (connection.closeAfterOutput && connection.outputSent == connection.output.size())
        Drop(connection, {});
    }
    std::erase_if(m_connections, [](const auto& c) { return c->dropped; });
    RequestChannelWrites(wake);
    if (OnDemandIdleTimeReached()) break;
  }
  Drain(wake);
}

void CLogServer::AcceptAll(Listener& listener) {
  orx::platform::SocketHandle socket;
  while (m_connections.size() < kMaxConnections &&
         orx::platform::AcceptConnection(listener.socket, socket)) {
    auto connection = std::make_unique<Connection>();
    connection->tcp = listener.tcp;
    connection->token = listener.token;
    connection->application =
        std::make_unique<CApplication>(m_kernel, orx::platform::GetPeerIdentity(socket).Describe());
    connection->socket = std::move(socket);
    m_connections.push_back(std::move(connection));
    m_hadClient = true;
  }
}

bool CLogServer::IsBackedUp(const Connection& connection) const {
  return connection.output.size() - connection.outputSent >= kMaxQueuedOutput ||
         connection.replies.size() >= kMaxQueuedReplies;
}

bool CLogServer::ReadInput(Connection& connection) {
  const std::size_t had = connection.input.size();
  connection.input.resize(had + kReadChunk);
  std::string error;
  const long got =
      orx::platform::ReadSome(connection.socket, connection.input.data() + had, kReadChunk, error);
  connection.input.resize(had + static_cast<std::size_t>(std::max(got, 0L)));
  if (got < 0) {
    // Requests that arrived whole are run even so. A client that leaves between requests says
    // nothing; one that leaves in the middle of a request or with a failing socket is reported.
    if (!ServeFrames(connection)) return false;
    const bool clean = connection.input.empty() && error == "connection closed by peer";
    Drop(connection, clean ? std::string()
                           : connection.application->Describe() + ": connection lost (" + error +
                                 (connection.input.empty() ? "" : ", request incomplete") + ").");
    return false;
  }
  return true;
}

bool CLogServer::ServeFrames(Connection& connection) {
  std::size_t consumed = 0;
  bool keep = true;
  while (keep && !IsBackedUp(connection) && !connection.closeAfterOutput) {
    const auto rest = std::span(connection.input).subspan(consumed);
    std::uint32_t size = 0;
    const FrameStatus status = orx::protocol::PeekFrame(rest, size);
    if (status == FrameStatus::Incomplete) break;
    if (status == FrameStatus::Oversized) {
      Drop(connection, connection.application->Describe() + ": frame of " + std::to_string(size) +
                           " bytes over the limit; connection closed.");
      return false;
    }
    const auto payload = rest.subspan(orx::protocol::kFrameHeaderSize, size);
    keep = connection.greeted ? Serve(connection, payload) : Greet(connection, payload);
    consumed += orx::protocol::kFrameHeaderSize + size;
  }
  if (!keep) return false;
  connection.input.erase(connection.input.begin(),
                         connection.input.begin() + static_cast<std::ptrdiff_t>(consumed));
  return true;
}

bool CLogServer::Greet(Connection& connection, std::span<const std::uint8_t> payload) {
  orx::protocol::FrameReader reader(payload);
  orx::protocol::ClientHello hello;
  if (!orx::protocol::ReadClientHello(reader, hello)) {
    Drop(connection,
         connection.application->Describe() + ": malformed first exchange; connection closed.");
    return false;
  }
  orx::protocol::ServerHello answer;
  answer.serverVersion = CLogServerKernel::VersionText();
  std::string refusal;
  if (hello.lowest > orx::protocol::kVersion || hello.highest < orx::protocol::kVersion) {
    answer.status = orx::protocol::HelloStatus::NoCommonVersion;
    refusal = "no common protocol version";
  } else if (connection.tcp && !connection.token.empty() &&
             !TokensEqual(hello.token, connection.token)) {
    answer.status = orx::protocol::HelloStatus::TokenRefused;
    refusal = "access token refused";
  }
  m_reply.Clear();
  orx::protocol::WriteServerHello(m_reply, answer);
  const auto frame = m_reply.Frame();
  connection.output.insert(connection.output.end(), frame.begin(), frame.end());
  connection.greeted = true;
  if (refusal.empty()) return true;
  m_kernel.Report(connection.application->Describe() + ": " + refusal + "; connection closed.",
                  kClientFailureLevel);
  connection.closeAfterOutput = true;
  return true;
}

bool CLogServer::Serve(Connection& connection, std::span<const std::uint8_t> payload) {
  m_reply.Clear();
  DispatchOutcome outcome;
  std::string error;
  if (!DispatchRequest(*connection.application, payload, m_reply, outcome, error)) {
    Drop(connection, connection.application->Describe() + ": malformed request (" + error +
                         "); connection closed.");
    return false;
  }
  const auto frame = m_reply.Frame();
  if (!outcome.pending.IsNullLogMsg()) m_channelsToWrite.insert(outcome.channel);
  if (outcome.pending.IsNullLogMsg() && connection.replies.empty()) {
    connection.output.insert(connection.output.end(), frame.begin(), frame.end());
  } else {
    connection.replies.push_back(Reply{{frame.begin(), frame.end()}, outcome.pending});
  }
  return true;
}

// A reply is due once the last message of its batch is held by nobody but the reply: the
// channel has written it out and let it go.
void CLogServer::ReleaseReadyReplies(Connection& connection) {
  while (!connection.replies.empty()) {
    Reply& front = connection.replies.front();
    if (!front.pending.IsNullLogMsg() && front.pending.GetBaseLog()->GetRefCount() > 1) break;
    connection.output.insert(connection.output.end(), front.bytes.begin(), front.bytes.end());
    connection.replies.pop_front();
  }
}

bool CLogServer::WriteOutput(Connection& connection) {
  std::string error;
  const long sent =
      orx::platform::WriteSome(connection.socket, connection.output.data() + connection.outputSent,
                               connection.output.size() - connection.outputSent, error);
  if (sent < 0) {
    Drop(connection, connection.application->Describe() + ": connection lost (" + error + ").");
    return false;
  }
  connection.outputSent += static_cast<std::size_t>(sent);
  if (connection.outputSent == connection.output.size()) {
    connection.output.clear();
    connection.outputSent = 0;
  }
  return true;
}

int CLogServer::PollTimeout() const {
  int timeout = HasUnfinishedReplies() ? kPendingCheckMs : -1;
  if (m_idleSince) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        *m_idleSince + kOnDemandLinger - std::chrono::steady_clock::now());
    const int leftMs = static_cast<int>(std::max<std::int64_t>(left.count(), 0)) + 1;
    timeout = timeout < 0 ? leftMs : std::min(timeout, leftMs);
  }
  return timeout;
}

// An on-demand server lingers a little after its last client has gone, so that a client that
// reconnects at once (as a channel does after its opening test) finds it still there.
bool CLogServer::OnDemandIdleTimeReached() {
  if (!m_onDemand || !m_hadClient || !m_connections.empty()) {
    m_idleSince.reset();
    return false;
  }
  const auto now = std::chrono::steady_clock::now();
  if (!m_idleSince) m_idleSince = now;
  return now - *m_idleSince >= kOnDemandLinger;
}

bool CLogServer::HasUnfinishedReplies() const {
  return std::any_of(m_connections.begin(), m_connections.end(),
                     [](const auto& c) { return !c->replies.empty(); });
}

// Channels that received batches write them out now rather than at their next period; the
// channel's thread wakes this loop when done.
void CLogServer::RequestChannelWrites(const orx::platform::WakeEvent& wake) {
  for (const std::string& name : m_channelsToWrite) {
    OrxOutputLogChannel* channel = m_kernel.Library().GetLogChannel(name.c_str());
    if (channel == nullptr) continue;
    static_cast<CCLogChannel*>(channel)->Module().LoggingHandler().RequestWrite(
        [&wake] { wake.Signal(); });
  }
  m_channelsToWrite.clear();
}

void CLogServer::Drop(Connection& connection, const std::string& report) {
  if (!report.empty()) m_kernel.Report(report, kClientFailureLevel);
  connection.socket.Close();
  connection.dropped = true;
}

void CLogServer::Drain(const orx::platform::WakeEvent& wake) {
  m_listeners.clear();
  const auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
  std::vector<PollEntry> entries;
  while (std::chrono::steady_clock::now() < deadline) {
    entries.clear();
    entries.push_back(PollEntry{wake.Fd(), true});
    bool due = false;
    for (auto& connection : m_connections) {
      ReleaseReadyReplies(*connection);
      PollEntry entry{connection->socket.Fd()};
      entry.wantWrite = connection->outputSent < connection->output.size();
      due = due || entry.wantWrite || !connection->replies.empty();
      entries.push_back(entry);
    }
    if (!due) break;
    orx::platform::PollSockets(entries, kPendingCheckMs);
    if (entries[0].readable) wake.Drain();
    for (std::size_t i = 0; i < m_connections.size(); ++i) {
      if (entries[1 + i].writable) WriteOutput(*m_connections[i]);
    }
    std::erase_if(m_connections, [](const auto& c) { return c->dropped; });
  }
  m_connections.clear();
}
