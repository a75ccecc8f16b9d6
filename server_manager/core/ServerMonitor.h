#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/ProcessStatus.h"
#include "engine/serverlink/ServerAddress.h"
#include "server_manager/core/LogServerReader.h"
#include "server_manager/core/ServiceController.h"

// A server that serves the manager's address while the controller knows of none (started by
// hand, on demand or by another manager), as the socket's peer credentials name it.
struct ForeignServer {
  std::int64_t pid = 0;
  std::int64_t uid = 0;
};

// Whether this process may signal a process of uid: its own user's, or any while it runs as root.
bool MaySignal(std::int64_t uid);

// What the manager last read from the log server.
struct ServerSnapshot {
  bool running = false;      // the service controller says the service runs
  bool connected = false;    // the last reading got an answer
  bool initialized = false;  // the server's logging library is initialised
  std::vector<std::string> channels;
  std::vector<std::string> clients;
  std::string report;
  std::string version;                   // "" until the server answered it
  std::optional<ForeignServer> foreign;  // only while the service does not run
  // Raised whenever the channel list or the report read anew, so that a window redraws only then.
  std::uint64_t channelsGeneration = 0;
  std::uint64_t reportGeneration = 0;
};

// Reads the log server on a thread of its own, so that a server that stops answering (stopped
// with SIGSTOP, overloaded, hung) never blocks the window: every server request runs here, every
// 100 ms and whenever woken. The window takes the latest snapshot and hands requests over as
// jobs. The service controller is shared with the window's Start and Stop under a lock of its
// own, held only while it is asked.
//
// Thread-safety: every public member may be called from any thread. Jobs run on the monitor's
// thread, one at a time, between readings.
class ServerMonitor {
 public:
  using Job = std::function<void(LogServerReader& server)>;

  // observer: see LogServerReader; called on the monitor's thread for every request.
  ServerMonitor(std::unique_ptr<ServiceController> controller, ServerAddress address,
                LogServerReader::RequestObserver observer = {});
  ~ServerMonitor();
  ServerMonitor(const ServerMonitor&) = delete;
  ServerMonitor& operator=(const ServerMonitor&) = delete;

  ServerSnapshot Snapshot() const;
  // Whether a reading or job has waited for the server longer than `limit`: the server does not
  // answer now.
  bool StalledFor(std::chrono::milliseconds limit) const;

  // The service controller's answers, asked under the controller's lock (no server request).
  bool IsServiceRunning();
  bool StartService(std::string& error);
  bool StopService(std::string& error);

  // Stops the foreign server of pid with SIGTERM, after checking that it still serves the
  // address and that this process may signal it. False with the reason in error. Connects to the
  // server: call it from a job, on the monitor's thread.
  bool StopForeignServer(std::int64_t pid, std::string& error) const;

  // Runs `job` on the monitor's thread with the reader, connected when the service runs.
  void Post(Job job);
  // Reads again at once, and reads lists and report anew even when their counters did not move.
  void Refresh();

 private:
  void Run();
  void Read();
  bool Connected(bool running);
  void RunJobs();
  // The process serving the address, from the socket's peer credentials; only connects, makes
  // no request.
  std::optional<ForeignServer> ServingProcess() const;
  // The serving process unless it is the service's own, remembered while the service runs so
  // that it does not show as foreign while it ends after a Stop.
  std::optional<ForeignServer> ForeignServerNow(bool running);

  std::unique_ptr<ServiceController> m_controller;
  std::mutex m_controllerMutex;
  ServerAddress m_address;
  LogServerReader::RequestObserver m_observer;
  LogServerReader m_server;  // the monitor thread's only

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  ServerSnapshot m_snapshot;
  std::deque<Job> m_jobs;
  bool m_refresh = true;
  bool m_stopping = false;

  // Steady-clock milliseconds when the current server request began; 0 while none runs.
  std::atomic<std::int64_t> m_requestSince{0};
  std::optional<orx::platform::ProcessIdentity> m_ownServer;
  std::optional<std::int16_t> m_channelCounter;
  std::optional<std::int16_t> m_reportCounter;
  std::thread m_thread;
};
