#include "log_server/CLogServer.h"

#include <algorithm>
#include <chrono>
#include <fstream>

#include "engine/logging/CCBaseLog.h"
#include "engine/logging/CCLogChannel.h"
#include "engine/logging/CCMessageHandlerLogging.h"
#include "engine/logging/CCModuleLogging.h"
#include "engine/platform/Environment.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/ProcessStatus.h"
#include "log_server/ApplicationDispatch.h"
#include "log_server/CLogServerKernel.h"

using orx::platform::PollEntry;
using orx::protocol::FrameStatus;

namespace {

constexpr std::size_t kReadChunk = std::size_t{256} * 1024;
// While replies wait for a write without a wake-up of their own (a write that failed and is
// retried by the channel's period), how often they are looked at.
constexpr int kPendingCheckMs = 50;
constexpr auto kDrainLimit = std::chrono::seconds(10);
constexpr auto kOnDemandLinger = std::chrono::seconds(2);
constexpr int kClientFailureLevel = 2;

#ifdef ORXLOGSERVER_FAULT_POINTS
constexpr bool kFaultPoints = true;
#else
constexpr bool kFaultPoints = false;
#endif

// Test builds only: with ORXLOGSERVER_KILL_AFTER_RECORD=<file> in its environment the server
// kills itself once that file exists, right after recording a written sequenced batch and before
// the batch's reply goes out: the moment a client is left to send again a batch that the
// server's files hold. The file is removed first, so that the kill happens once.
void KillPointAfterRecord() {
  if constexpr (kFaultPoints) {
    static const std::string trigger =
        orx::platform::GetEnvironmentValue("ORXLOGSERVER_KILL_AFTER_RECORD").value_or("");
    if (!trigger.empty() && orx::platform::RemoveFile(trigger)) orx::platform::KillCurrentProcess();
  }
}

// Test builds only: with ORXLOGSERVER_KILL_WHILE_WRITING=<file> in its environment the server
// kills itself once that file exists, while a channel writes the next sequenced batch: once the
// batch's first file has grown by some records, or, when the file holds "switch", once the
// channel has switched to a new file in the middle of the batch and written into that one. The
// file is removed first, so that the kill happens once; a batch written out before the moment
// comes is let be.
void KillPointWhileWriting(CLogServerKernel& kernel, const std::string& channel,
                           const ClientSequences::BatchStart& start, OrxLogMsg& last) {
  if constexpr (kFaultPoints) {
    static const std::string trigger =
        orx::platform::GetEnvironmentValue("ORXLOGSERVER_KILL_WHILE_WRITING").value_or("");
    if (trigger.empty() || !orx::platform::GetFileStatus(trigger)) return;
    std::ifstream in(trigger);
    std::string mode;
    std::getline(in, mode);
    orx::platform::RemoveFile(trigger);
    constexpr std::int64_t kSomeRecords = 4096;
    const auto grown = [](const std::string& path, std::int64_t from) {
      const auto status = orx::platform::GetFileStatus(path);
      return status && status->size > from + kSomeRecords;
    };
    while (last.GetBaseLog()->GetRefCount() > 1) {
      const std::string current = kernel.ChannelOutput(channel);
      if (mode == "switch" ? current != start.path && grown(current, 0)
                           : grown(start.path, start.offset))
        orx::platform::KillCurrentProcess();
    }
  }
}

// The channel has written the message out and let it go (the holder is the only one left).
bool IsWrittenOut(OrxLogMsg& message) {
  return message.IsNullLogMsg() || message.GetBaseLog()->GetRefCount() <= 1;
}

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
    // Past the limits new connections are refused; with as many refused ones waiting for their
    // hello as well, new clients wait in the listening sockets' backlog.
    const bool accepting = m_connections.size() < kMaxConnections + kRefusalsPerPeer;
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
    RecordWrittenBatches();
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
    CloseSilentConnections();
    ReportCountedRefusals();
    std::erase_if(m_connections, [](const auto& c) { return c->dropped; });
    RequestChannelWrites(wake);
    if (OnDemandIdleTimeReached()) break;
  }
  Drain(wake);
}

void CLogServer::AcceptAll(Listener& listener) {
  orx::platform::SocketHandle socket;
  while (m_connections.size() < kMaxConnections + kRefusalsPerPeer &&
         orx::platform::AcceptConnection(listener.socket, socket)) {
    const orx::platform::PeerIdentity identity = orx::platform::GetPeerIdentity(socket);
    auto connection = std::make_unique<Connection>();
    connection->tcp = listener.tcp;
    connection->token = listener.token;
    connection->peer =
        identity.local ? "uid " + std::to_string(identity.uid)
                       : "tcp " + identity.address.substr(0, identity.address.find_last_of(':'));
    std::size_t refusalsWaiting = 0;
    connection->refusal = LimitReached(connection->peer, refusalsWaiting);
    connection->application = std::make_unique<CApplication>(m_kernel, identity.Describe());
    connection->socket = std::move(socket);
    connection->accepted = std::chrono::steady_clock::now();
    m_connections.push_back(std::move(connection));
    m_hadClient = true;
    // A peer that keeps opening connections past its limit is not answered any more.
    if (refusalsWaiting >= kRefusalsPerPeer)
      Drop(*m_connections.back(), LimitRefusalLine(*m_connections.back()));
  }
}

std::string CLogServer::LimitRefusalLine(const Connection& connection) {
  return m_refusalReports.Refused(
      connection.peer,
      connection.application->Describe() + ": " + connection.refusal + "; connection closed.",
      std::chrono::steady_clock::now());
}

void CLogServer::ReportCountedRefusals() {
  for (const std::string& line : m_refusalReports.Flush(std::chrono::steady_clock::now()))
    m_kernel.Report(line, kClientFailureLevel);
}

std::string CLogServer::LimitReached(const std::string& peer, std::size_t& refusalsWaiting) const {
  std::size_t served = 0;
  std::size_t ofPeer = 0;
  refusalsWaiting = 0;
  for (const auto& connection : m_connections) {
    if (connection->dropped) continue;
    const bool refused = !connection->refusal.empty();
    served += refused ? 0 : 1;
    if (connection->peer != peer) continue;
    ofPeer += refused ? 0 : 1;
    refusalsWaiting += refused ? 1 : 0;
  }
  if (ofPeer >= m_maxPerPeer)
    return "connection limit of " + std::to_string(m_maxPerPeer) + " per user reached (" + peer +
           ")";
  if (served >= kMaxConnections)
    return "connection limit of " + std::to_string(kMaxConnections) + " reached";
  return {};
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
    if (connection.greeted && WaitsForEarlierBatch(payload)) break;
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
  const std::optional<std::uint16_t> version = orx::protocol::ChooseVersion(hello);
  if (!version) {
    answer.status = orx::protocol::HelloStatus::NoCommonVersion;
    refusal = "no common protocol version";
  } else if (connection.tcp && !connection.token.empty() &&
             !TokensEqual(hello.token, connection.token)) {
    answer.status = orx::protocol::HelloStatus::TokenRefused;
    refusal = "access token refused";
  } else if (!connection.refusal.empty()) {
    answer.status = orx::protocol::HelloStatus::TooManyConnections;
    refusal = connection.refusal;
  }
  answer.version = version.value_or(orx::protocol::kVersion);
  m_reply.Clear();
  orx::protocol::WriteServerHello(m_reply, answer);
  const auto frame = m_reply.Frame();
  connection.output.insert(connection.output.end(), frame.begin(), frame.end());
  connection.greeted = true;
  connection.version = answer.version;
  if (refusal.empty()) return true;
  const std::string line =
      answer.status == orx::protocol::HelloStatus::TooManyConnections
          ? LimitRefusalLine(connection)
          : connection.application->Describe() + ": " + refusal + "; connection closed.";
  if (!line.empty()) m_kernel.Report(line, kClientFailureLevel);
  connection.closeAfterOutput = true;
  return true;
}

bool CLogServer::Serve(Connection& connection, std::span<const std::uint8_t> payload) {
  m_reply.Clear();
  DispatchOutcome outcome;
  std::string error;
  if (!DispatchRequest(*connection.application, connection.version, payload, m_reply, outcome,
                       error)) {
    Drop(connection, connection.application->Describe() + ": malformed request (" + error +
                         "); connection closed.");
    return false;
  }
  const auto frame = m_reply.Frame();
  if (!outcome.pending.IsNullLogMsg()) m_channelsToWrite.insert(outcome.channel);
  if (kFaultPoints && !outcome.client.empty() && !outcome.pending.IsNullLogMsg())
    m_killWatch = KillWatch{outcome.channel, outcome.client, outcome.pending};
  Reply reply{{}, outcome.pending, std::move(outcome.client), outcome.last};
  // A sequenced batch is recorded once written even if its connection has gone by then.
  if (!reply.client.empty()) {
    m_unrecorded.push_back(Unrecorded{reply.client, reply.last, reply.pending, outcome.channel});
    reply.pending = OrxLogMsg();
  }
  if (connection.replies.empty() && IsReady(reply)) {
    connection.output.insert(connection.output.end(), frame.begin(), frame.end());
  } else {
    reply.bytes.assign(frame.begin(), frame.end());
    connection.replies.push_back(std::move(reply));
  }
  return true;
}

// A reply is due once the last message of its batch is written out and, for a sequenced batch,
// its number recorded (by this batch or by an earlier sending of the same messages).
bool CLogServer::IsReady(Reply& reply) const {
  return IsWrittenOut(reply.pending) &&
         (reply.client.empty() || m_kernel.Sequences().Written(reply.client) >= reply.last);
}

void CLogServer::ReleaseReadyReplies(Connection& connection) {
  while (!connection.replies.empty() && IsReady(connection.replies.front())) {
    Reply& front = connection.replies.front();
    connection.output.insert(connection.output.end(), front.bytes.begin(), front.bytes.end());
    connection.replies.pop_front();
  }
}

void CLogServer::RecordWrittenBatches() {
  ClientSequences& sequences = m_kernel.Sequences();
  const auto written =
      std::stable_partition(m_unrecorded.begin(), m_unrecorded.end(),
                            [](Unrecorded& batch) { return !IsWrittenOut(batch.pending); });
  if (written == m_unrecorded.end()) return;
  for (auto batch = written; batch != m_unrecorded.end(); ++batch) {
    // Where the batch began and where the channel writes now: the files it can have gone to
    // (a switch finishes the first one, and a batch lasts seconds at most).
    if (m_kernel.SyncBatches()) {
      if (const auto start = sequences.UnfinishedBatch(batch->client))
        orx::platform::SyncFile(start->path);
      orx::platform::SyncFile(m_kernel.ChannelOutput(batch->channel));
    }
    sequences.SetWritten(batch->client, batch->last);
  }
  m_unrecorded.erase(written, m_unrecorded.end());
  if (!sequences.Flush() && !m_journalFailed) {
    m_journalFailed = true;
    m_kernel.Report(
        "The client sequence journal cannot be written; after a restart a batch sent again "
        "may be written twice.",
        kClientFailureLevel);
  }
  // Only while no batch handed to a channel waits for its record: one written meanwhile would be
  // in the gap between a channel's write and its record, which this point is not about.
  if (m_unrecorded.empty()) KillPointAfterRecord();
}

void CLogServer::CloseSilentConnections() {
  const auto now = std::chrono::steady_clock::now();
  for (const auto& connection : m_connections) {
    if (connection->dropped || connection->greeted || now - connection->accepted < kHelloTimeout)
      continue;
    Drop(*connection, connection->application->Describe() + ": no first exchange within " +
                          std::to_string(kHelloTimeout.count()) + " seconds; connection closed.");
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
  // Requests held back while the replies were backed up are served without waiting for input.
  for (const auto& connection : m_connections)
    if (HasFramesToServe(*connection)) return 0;
  int timeout = HasUnfinishedReplies() ? kPendingCheckMs : -1;
  const auto now = std::chrono::steady_clock::now();
  const auto until = [&timeout, now](std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    const int leftMs = static_cast<int>(std::max<std::int64_t>(left.count(), 0)) + 1;
    timeout = timeout < 0 ? leftMs : std::min(timeout, leftMs);
  };
  if (m_idleSince) until(*m_idleSince + kOnDemandLinger);
  if (const auto flush = m_refusalReports.NextFlush()) until(*flush);
  for (const auto& connection : m_connections)
    if (!connection->greeted) until(connection->accepted + kHelloTimeout);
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
  return !m_unrecorded.empty() || std::any_of(m_connections.begin(), m_connections.end(),
                                              [](const auto& c) { return !c->replies.empty(); });
}

bool CLogServer::HasFramesToServe(const Connection& connection) const {
  std::uint32_t size = 0;
  if (connection.dropped || connection.closeAfterOutput || IsBackedUp(connection) ||
      orx::protocol::PeekFrame(connection.input, size) == FrameStatus::Incomplete)
    return false;
  const auto payload = std::span(connection.input).subspan(orx::protocol::kFrameHeaderSize);
  return !connection.greeted || !WaitsForEarlierBatch(payload.first(size));
}

// A stream's batches are handed to the channel one at a time: the next waits until the one
// before is written out and recorded, so that the end of the channel's file lies between them
// when the next one's start is recorded.
bool CLogServer::WaitsForEarlierBatch(std::span<const std::uint8_t> payload) const {
  if (m_unrecorded.empty()) return false;
  orx::protocol::FrameReader reader(payload);
  std::uint16_t member = 0;
  std::string client;
  if (!reader.U16(member) ||
      member != static_cast<std::uint16_t>(orx::protocol::Member::QuickLogBatchSequenced) ||
      !reader.Text(client))
    return false;
  return std::any_of(m_unrecorded.begin(), m_unrecorded.end(),
                     [&client](const Unrecorded& batch) { return batch.client == client; });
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
  if (!m_killWatch) return;
  if (const auto start = m_kernel.Sequences().UnfinishedBatch(m_killWatch->client))
    KillPointWhileWriting(m_kernel, m_killWatch->channel, *start, m_killWatch->last);
  m_killWatch.reset();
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
    RecordWrittenBatches();
    bool due = !m_unrecorded.empty();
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
