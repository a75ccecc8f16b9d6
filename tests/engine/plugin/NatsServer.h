#pragma once

#include <fcntl.h>
#include <nats/nats.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

// A nats-server with JetStream for the tests: on a loopback port of the test's own, its store in
// a directory of the test's, started and ended by the test. Also a client of it for checking
// what arrived.
class NatsServer {
 public:
  // The server program, found in PATH or /usr/sbin; "" when it is not installed.
  static std::string Program() {
    std::vector<std::string> candidates;
    if (const char* path = std::getenv("PATH")) {
      std::string list = path;
      for (std::size_t at = 0; at <= list.size();) {
        const std::size_t end = std::min(list.find(':', at), list.size());
        candidates.push_back(list.substr(at, end - at) + "/nats-server");
        at = end + 1;
      }
    }
    candidates.push_back("/usr/sbin/nats-server");
    for (const std::string& candidate : candidates)
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    return {};
  }

  NatsServer(std::string storeDir, int port) : m_storeDir(std::move(storeDir)), m_port(port) {}
  ~NatsServer() {
    natsConnection_Destroy(m_client);
    jsCtx_Destroy(m_js);
    Stop();
  }
  NatsServer(const NatsServer&) = delete;
  NatsServer& operator=(const NatsServer&) = delete;

  std::string Url() const { return "nats://127.0.0.1:" + std::to_string(m_port); }

  // Starts the server and connects the checking client; false when it does not come up.
  bool Start() {
    const std::string program = Program();
    std::filesystem::create_directories(m_storeDir);
    jsCtx_Destroy(std::exchange(m_js, nullptr));
    natsConnection_Destroy(std::exchange(m_client, nullptr));
    const std::string port = std::to_string(m_port);
    const std::string log = m_storeDir + "/nats-server.log";
    const char* argv[] = {
        program.c_str(),    "-js", "-a",        "127.0.0.1", "-p", port.c_str(), "-sd",
        m_storeDir.c_str(), "-l",  log.c_str(), nullptr};
    if (posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, const_cast<char* const*>(argv),
                    environ) != 0) {
      m_pid = -1;
      return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (natsConnection_ConnectTo(&m_client, Url().c_str()) == NATS_OK)
        return natsConnection_JetStream(&m_js, m_client, nullptr) == NATS_OK;
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  void Stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGCONT);
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
  }
  // Freezes the server (nothing is read, nothing acknowledged) and thaws it again.
  void Pause() { ::kill(m_pid, SIGSTOP); }
  void Resume() { ::kill(m_pid, SIGCONT); }

  natsConnection* Client() { return m_client; }

  bool AddStream(const std::string& name, const std::string& subjects) {
    jsStreamConfig config;
    jsStreamConfig_Init(&config);
    config.Name = name.c_str();
    const char* list[] = {subjects.c_str()};
    config.Subjects = list;
    config.SubjectsLen = 1;
    jsStreamInfo* info = nullptr;
    const bool added = js_AddStream(&info, m_js, &config, nullptr, nullptr) == NATS_OK;
    jsStreamInfo_Destroy(info);
    return added;
  }

  struct StoredMessage {
    std::string subject, id, data;
  };

  // Every message of the stream, in order; empty when the stream does not exist.
  std::vector<StoredMessage> Messages(const std::string& stream) {
    std::vector<StoredMessage> messages;
    jsStreamInfo* info = nullptr;
    if (js_GetStreamInfo(&info, m_js, stream.c_str(), nullptr, nullptr) != NATS_OK) return messages;
    const std::uint64_t first = info->State.FirstSeq;
    const std::uint64_t last = info->State.LastSeq;
    const std::uint64_t count = info->State.Msgs;
    jsStreamInfo_Destroy(info);
    for (std::uint64_t seq = first; count > 0 && seq <= last; ++seq) {
      natsMsg* message = nullptr;
      if (js_GetMsg(&message, m_js, stream.c_str(), seq, nullptr, nullptr) != NATS_OK) continue;
      const char* id = nullptr;
      natsMsgHeader_Get(message, "Nats-Msg-Id", &id);
      messages.push_back({natsMsg_GetSubject(message), id != nullptr ? id : "",
                          std::string(natsMsg_GetData(message),
                                      static_cast<std::size_t>(natsMsg_GetDataLength(message)))});
      natsMsg_Destroy(message);
    }
    return messages;
  }

  // How many consumers the stream has; -1 when it does not exist.
  int Consumers(const std::string& stream) {
    jsStreamInfo* info = nullptr;
    if (js_GetStreamInfo(&info, m_js, stream.c_str(), nullptr, nullptr) != NATS_OK) return -1;
    const int consumers = static_cast<int>(info->State.Consumers);
    jsStreamInfo_Destroy(info);
    return consumers;
  }

  // Waits until the stream holds count messages; false after the deadline.
  bool WaitForMessages(const std::string& stream, std::uint64_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      jsStreamInfo* info = nullptr;
      if (js_GetStreamInfo(&info, m_js, stream.c_str(), nullptr, nullptr) == NATS_OK) {
        const bool enough = info->State.Msgs >= count;
        jsStreamInfo_Destroy(info);
        if (enough) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  std::string m_storeDir;
  int m_port;
  pid_t m_pid = -1;
  natsConnection* m_client = nullptr;
  jsCtx* m_js = nullptr;
};
