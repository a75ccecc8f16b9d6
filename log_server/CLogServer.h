#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <orxloglib2/OrxLogLib.h>

#include "engine/platform/ListeningSocket.h"
#include "engine/platform/ServiceSupport.h"
#include "engine/serverlink/ServerProtocol.h"
#include "log_server/CApplication.h"
#include "log_server/RefusalReports.h"

class CLogServerKernel;

// The serving loop: accepts connections on its listening sockets and executes every request of
// every connection on the calling thread, one at a time, in the order they arrive; replies go
// back in request order. Each connection is one CApplication.
//
// Bounds: a frame over the protocol's limit or a malformed request closes that connection (with
// a report line) and no other; a connection whose replies are not read stops being read once
// kMaxQueuedOutput bytes or kMaxQueuedReplies replies wait, so it cannot take more memory or
// stall the others; at most kMaxConnections are served at a time, and at most the per-peer limit
// of one user (by the uid the kernel gives a Unix socket's peer) or one TCP host, so that one
// local process cannot take every slot: a connection past either limit is answered with the
// hello status TooManyConnections and closed, with a report line (at most one per peer a second,
// the rest counted: RefusalReports; at most kRefusalsPerPeer such connections of a peer wait for
// their hello; more are closed at once). A connection that has
// not sent its first exchange within kHelloTimeout is closed. A QuickLogBatch is answered once its
// messages have been written out by the server channel, so that a client can re-send whatever was
// not confirmed; a QuickLogBatchSequenced once, in addition, the number of its last message is
// recorded in the kernel's ClientSequences (its journal), so that a restarted server knows it.
class CLogServer {
 public:
  static constexpr std::size_t kMaxQueuedOutput = 1u << 20;
  static constexpr std::size_t kMaxQueuedReplies = 64;
  static constexpr std::size_t kMaxConnections = 1024;
  static constexpr std::size_t kDefaultMaxConnectionsPerPeer = 128;
  static constexpr std::size_t kRefusalsPerPeer = 4;
  static constexpr auto kHelloTimeout = std::chrono::seconds(5);

  explicit CLogServer(CLogServerKernel& kernel);
  ~CLogServer();

  // Listening sockets; tcp ones require the first exchange to carry token when it is not empty.
  void AddListener(orx::platform::SocketHandle listener, bool tcp, std::string token = {});
  // Ends Run when the last client has disconnected (after at least one connected) and no other
  // has come within two seconds.
  void SetOnDemand(bool onDemand) { m_onDemand = onDemand; }
  // Connections served at a time per user or TCP host (at least 1, at most kMaxConnections).
  void SetMaxConnectionsPerPeer(std::size_t limit) {
    m_maxPerPeer = std::clamp<std::size_t>(limit, 1, kMaxConnections);
  }

  // Serves until a stop signal arrives (InstallStopSignals on wake) or, on demand, the last
  // client leaves. Then accepts and reads no more, delivers the replies still due (waiting at
  // most a few seconds for their messages to be written) and closes every connection.
  void Run(const orx::platform::WakeEvent& wake);

  std::size_t ConnectionCount() const { return m_connections.size(); }

  // Records the numbers of the sequenced batches whose messages have been written out since the
  // last look (Run does this itself; call it once more after the library has written out
  // everything at its end).
  void RecordWrittenBatches();

 private:
  struct Reply {
    std::vector<std::uint8_t> bytes;
    OrxLogMsg pending;   // null message: ready to go
    std::string client;  // a sequenced batch's: waits until last is recorded as written
    std::uint64_t last = 0;
  };
  // A sequenced batch whose messages the channel is yet to write out.
  struct Unrecorded {
    std::string client;
    std::uint64_t last = 0;
    OrxLogMsg pending;
    std::string channel;
  };
  struct Connection {
    orx::platform::SocketHandle socket;
    bool tcp = false;
    std::string token;
    std::string peer;     // whose connections count together: "uid 1000", "tcp 10.0.0.5"
    std::string refusal;  // past a connection limit: why its hello is refused
    bool greeted = false;
    std::uint16_t version = 1;  // agreed in the hello
    std::chrono::steady_clock::time_point accepted;
    bool closeAfterOutput = false;
    bool dropped = false;  // closed; removed at the end of the pass
    std::unique_ptr<CApplication> application;
    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> output;
    std::size_t outputSent = 0;
    std::deque<Reply> replies;
  };
  struct Listener {
    orx::platform::SocketHandle socket;
    bool tcp = false;
    std::string token;
  };

  void AcceptAll(Listener& listener);
  // Why a new connection of peer is past a limit; "" when it may be served.
  std::string LimitReached(const std::string& peer, std::size_t& refusalsWaiting) const;
  // The report line of a connection refused at a limit, or "" while its peer's are counted.
  std::string LimitRefusalLine(const Connection& connection);
  void ReportCountedRefusals();
  // Reads what is there; false when the connection has closed.
  bool ReadInput(Connection& connection);
  // Runs the complete requests read so far while the connection is not backed up; false when
  // a fault closed the connection.
  bool ServeFrames(Connection& connection);
  bool Greet(Connection& connection, std::span<const std::uint8_t> payload);
  bool Serve(Connection& connection, std::span<const std::uint8_t> payload);
  void ReleaseReadyReplies(Connection& connection);
  bool IsReady(Reply& reply) const;
  // Closes the connections that are past kHelloTimeout without a first exchange.
  void CloseSilentConnections();
  bool WriteOutput(Connection& connection);
  bool IsBackedUp(const Connection& connection) const;
  bool HasUnfinishedReplies() const;
  bool HasFramesToServe(const Connection& connection) const;
  bool WaitsForEarlierBatch(std::span<const std::uint8_t> payload) const;
  int PollTimeout() const;
  bool OnDemandIdleTimeReached();
  void RequestChannelWrites(const orx::platform::WakeEvent& wake);
  // Closes the connection (with a report line unless report is empty).
  void Drop(Connection& connection, const std::string& report);
  void Drain(const orx::platform::WakeEvent& wake);

  CLogServerKernel& m_kernel;
  std::vector<Listener> m_listeners;
  std::vector<std::unique_ptr<Connection>> m_connections;
  std::set<std::string> m_channelsToWrite;
  std::vector<Unrecorded> m_unrecorded;
  // The sequenced batch handed last, for the kill point of test builds.
  struct KillWatch {
    std::string channel;
    std::string client;
    OrxLogMsg last;
  };
  std::optional<KillWatch> m_killWatch;
  bool m_journalFailed = false;
  bool m_onDemand = false;
  std::size_t m_maxPerPeer = kDefaultMaxConnectionsPerPeer;
  bool m_hadClient = false;
  std::optional<std::chrono::steady_clock::time_point> m_idleSince;
  RefusalReports m_refusalReports;
  orx::protocol::FrameWriter m_reply;
};
