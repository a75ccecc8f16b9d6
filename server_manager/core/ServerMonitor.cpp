/*
 * A background thread polls the log server and publishes what it read as a snapshot that other
 * threads copy. Each pass in Run first reads (Read), then runs queued jobs (RunJobs), then sleeps
 * until the interval ends or Post, Refresh or the destructor wakes it. m_mutex guards the
 * snapshot, the job queue and the two flags, and is not held during a server request;
 * m_controllerMutex separately serialises use of the service controller. The change counters and
 * the remembered own server belong to the polling thread and have no lock.
 */
#include "server_manager/core/ServerMonitor.h"

#include <utility>

#include "engine/platform/ListeningSocket.h"
#include "engine/platform/ServiceSupport.h"
#include "engine/platform/StreamSocket.h"

namespace {

// This is the pause between passes, so the time a pass takes is added to it.
constexpr auto kReadInterval = std::chrono::milliseconds(100);

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool MaySignal(std::int64_t uid) {
  const long user = orx::platform::CurrentUserId();
  return user == 0 || user == uid;
}

// The address and observer are copied into their own members before m_server takes the parameters
// by move; this relies on m_server being declared after both.
ServerMonitor::ServerMonitor(std::unique_ptr<ServiceController> controller, ServerAddress address,
                             LogServerReader::RequestObserver observer)
    : m_controller(std::move(controller)),
      m_address(address),
      m_observer(observer),
      m_server(std::move(address), std::move(observer)) {
  // Started in the body, when every member that Run uses has been constructed.
  m_thread = std::thread([this] { Run(); });
}

// A request that waits for a stopped server ends with the connection's own timeout; the window
// is gone by then, only this thread waits.
ServerMonitor::~ServerMonitor() {
  {
    // Set under the lock so that the change cannot fall between Run's test of the flag and its
    // sleep, where the wake-up would be lost.
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

ServerSnapshot ServerMonitor::Snapshot() const {
  std::lock_guard lock(m_mutex);
  return m_snapshot;
}

bool ServerMonitor::StalledFor(std::chrono::milliseconds limit) const {
  // Loaded once, so both tests see the same value. With a start at 5000, now 6200 and a limit of
  // 1000, the 1200 ms waited count as stalled.
  const std::int64_t since = m_requestSince.load();
  return since != 0 && NowMs() - since > limit.count();
}

bool ServerMonitor::IsServiceRunning() {
  std::lock_guard lock(m_controllerMutex);
  return m_controller->IsServiceRunning();
}

bool ServerMonitor::StartService(std::string& error) {
  std::lock_guard lock(m_controllerMutex);
  return m_controller->StartService(error);
}

bool ServerMonitor::StopService(std::string& error) {
  std::lock_guard lock(m_controllerMutex);
  return m_controller->StopService(error);
}

std::optional<ForeignServer> ServerMonitor::ServingProcess() const {
  // Peer credentials are taken from a Unix socket here, so a TCP address names no process.
  if (m_address.tcp) return std::nullopt;
  if (m_observer) m_observer();
  orx::platform::SocketHandle socket;
  std::string error;
  if (!orx::platform::ConnectUnix(m_address.path, socket, error)) return std::nullopt;
  const orx::platform::PeerIdentity peer = orx::platform::GetPeerIdentity(socket);
  if (!peer.local) return std::nullopt;
  return ForeignServer{peer.pid, peer.uid};
}

// Asked again at once, so that a server that ended meanwhile never passes its pid on to a later,
// unrelated process.
bool ServerMonitor::StopForeignServer(std::int64_t pid, std::string& error) const {
  const auto server = ServingProcess();
  if (!server || server->pid != pid) {
    error = "OrxLogServer (pid " + std::to_string(pid) + ") no longer serves " + m_address.path;
    return false;
  }
  if (!MaySignal(server->uid)) {
    error = "OrxLogServer (pid " + std::to_string(pid) + ") runs as uid " +
            std::to_string(server->uid) + "; only that user or root may stop it";
    return false;
  }
  std::string reason;
  if (orx::platform::TerminateProcess(static_cast<int>(pid), reason)) return true;
  error = "cannot stop OrxLogServer (pid " + std::to_string(pid) + "): " + reason;
  return false;
}

// If process 4711 was remembered while the service ran and still answers after a Stop, it is not
// reported as foreign. Once it has ended, whatever process serves the address is.
std::optional<ForeignServer> ServerMonitor::ForeignServerNow(bool running) {
  if (running) {
    // Looked up only when no live server is remembered, which saves a connection on most passes.
    if (!m_ownServer || !orx::platform::IsProcessRunning(*m_ownServer)) {
      if (const auto server = ServingProcess())
        m_ownServer = orx::platform::FindProcess(static_cast<int>(server->pid));
    }
    return std::nullopt;
  }
  const auto server = ServingProcess();
  if (server && m_ownServer && m_ownServer->pid == server->pid &&
      orx::platform::IsProcessRunning(*m_ownServer))
    return std::nullopt;
  return server;
}

void ServerMonitor::Post(Job job) {
  {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
  }
  m_wake.notify_all();
}

void ServerMonitor::Refresh() {
  {
    std::lock_guard lock(m_mutex);
    m_refresh = true;
  }
  m_wake.notify_all();
}

void ServerMonitor::Run() {
  // The lock is released around Read and RunJobs: both lock m_mutex themselves, and callers of
  // Snapshot or Post must not wait for a slow server.
  std::unique_lock lock(m_mutex);
  while (!m_stopping) {
    lock.unlock();
    // One stamp covers the whole pass, reading and jobs together, so StalledFor measures from the
    // start of the pass.
    m_requestSince = NowMs();
    Read();
    RunJobs();
    m_requestSince = 0;
    lock.lock();
    m_wake.wait_for(lock, kReadInterval,
                    [this] { return m_stopping || m_refresh || !m_jobs.empty(); });
  }
}

// Only a running service is asked; a client's connection would otherwise start a registered
// server on demand.
bool ServerMonitor::Connected(bool running) {
  if (!running) {
    m_server.Disconnect();
    return false;
  }
  // IsInitialized serves as a probe: any answer, even false, proves the connection alive. Without
  // one, a new connection is tried in the same pass.
  return (m_server.IsConnected() && m_server.IsInitialized().has_value()) || m_server.Connect();
}

void ServerMonitor::Read() {
  const bool running = IsServiceRunning();
  // Starting from the last snapshot keeps whatever this pass does not read anew. Writing it back
  // loses nothing, since only this thread changes it.
  ServerSnapshot next = Snapshot();
  const bool refresh = [this] {
    std::lock_guard lock(m_mutex);
    // Taken and cleared in one step, so a Refresh that arrives during this pass is kept for the
    // next one.
    return std::exchange(m_refresh, false);
  }();
  next.running = running;
  next.connected = Connected(running);
  if (!next.connected) {
    // Forgotten because the next connection may reach a restarted server whose counter happens to
    // match. The old lists stay in the snapshot.
    m_channelCounter.reset();
    m_reportCounter.reset();
    const auto foreign = ForeignServerNow(running);
    std::lock_guard lock(m_mutex);
    m_snapshot.foreign = foreign;
    m_snapshot.running = next.running;
    m_snapshot.connected = false;
    m_snapshot.initialized = false;
    return;
  }
  next.foreign = ForeignServerNow(running);
  next.initialized = m_server.IsInitialized().value_or(false);
  if (next.version.empty()) next.version = m_server.GetVersionInfoStr().value_or("");
  // The counter is read before the list. A change made while the list is read then differs from
  // the recorded value and causes another reading.
  const auto channelCounter = m_server.ModifyIndexLogChannelList();
  if (channelCounter && (refresh || channelCounter != m_channelCounter)) {
    std::vector<std::string> channels;
    bool complete = false;
    // Past 32767 the index turns negative and ends the loop; without an empty name the list is not
    // accepted.
    for (std::int16_t index = 0; index >= 0; ++index) {
      const auto name = m_server.GetLogChannelName(index);
      if (!name) break;  // the server stopped answering: the list is read again later
      if (name->empty()) {
        complete = true;
        break;
      }
      channels.push_back(*name);
    }
    if (complete) {
      next.channels = std::move(channels);
      ++next.channelsGeneration;
      m_channelCounter = channelCounter;
    }
  }
  // Asked on every pass, as no counter covers it; without an answer the previous list stays.
  if (const auto clients = m_server.GetClientList()) next.clients = *clients;
  const auto reportCounter = m_server.ModifyIndexStateMsgList();
  if (reportCounter && (refresh || reportCounter != m_reportCounter)) {
    if (const auto report = m_server.GetStateMsgListStr()) {
      next.report = *report;
      ++next.reportGeneration;
      m_reportCounter = reportCounter;
    }
  }
  // The connection may have closed during the readings above, so its state is taken again.
  next.connected = m_server.IsConnected();
  std::lock_guard lock(m_mutex);
  m_snapshot = std::move(next);
}

void ServerMonitor::RunJobs() {
  for (;;) {
    Job job;
    {
      std::lock_guard lock(m_mutex);
      if (m_jobs.empty() || m_stopping) return;
      // The job leaves the queue under the lock but runs without it, so it may itself call Post or
      // Refresh. Jobs still queued when the monitor stops are not run.
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    // The result is ignored and the job runs either way, so a job that needs the server has to
    // check IsConnected itself.
    Connected(IsServiceRunning());
    job(m_server);
  }
}
