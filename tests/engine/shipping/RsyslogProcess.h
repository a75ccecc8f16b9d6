#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

// A syslog collector for the shipping tests: rsyslogd in the foreground with a configuration of
// its own in dir, receiving messages on a loopback TCP port (octet-counting framing) or on a local
// datagram socket, and writing each one as it understood it, as an RFC 5424 line of
// dir/received.log.
class RsyslogProcess {
 public:
  // The collector program; "" when it is not installed.
  static std::string Program() {
    for (const char* candidate : {"/usr/sbin/rsyslogd", "/sbin/rsyslogd"}) {
      if (::access(candidate, X_OK) == 0) return candidate;
    }
    return {};
  }

  // A loopback TCP port that was free a moment ago; 0 when none could be had.
  static int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    return bound ? ntohs(address.sin_port) : 0;
  }

  // Listening on the TCP port.
  RsyslogProcess(std::filesystem::path dir, int port) : m_dir(std::move(dir)), m_port(port) {
    WriteConfig("module(load=\"imtcp\")\ninput(type=\"imtcp\" address=\"127.0.0.1\" port=\"" +
                std::to_string(port) + "\")\n");
  }
  // Reading the local datagram socket dir/log.socket (LocalSocket()): with stockParser as a
  // stock configuration reads /dev/log (imuxsock's own parser, for the traditional form), else
  // with the parser settings that take RFC 5424 messages apart.
  explicit RsyslogProcess(std::filesystem::path dir, bool stockParser = false)
      : m_dir(std::move(dir)) {
    const std::string parser =
        stockParser ? "" : " useSpecialParser=\"off\" parseHostname=\"on\" ignoreTimestamp=\"off\"";
    WriteConfig("module(load=\"imuxsock\" SysSock.Use=\"off\")\ninput(type=\"imuxsock\" Socket=\"" +
                LocalSocket().string() + "\"" + parser + ")\n");
  }
  ~RsyslogProcess() { Stop(); }
  RsyslogProcess(const RsyslogProcess&) = delete;
  RsyslogProcess& operator=(const RsyslogProcess&) = delete;

  std::filesystem::path Received() const { return m_dir / "received.log"; }
  std::filesystem::path LocalSocket() const { return m_dir / "log.socket"; }

  // Starts the collector and waits until it accepts messages; false when it does not.
  bool Start() {
    const std::string program = Program();
    const std::string config = (m_dir / "rsyslog.conf").string();
    const std::string pidFile = (m_dir / "rsyslog.pid").string();
    const std::string output = (m_dir / "rsyslogd.out").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const char* argv[] = {program.c_str(), "-n",   "-f", config.c_str(), "-i",
                          pidFile.c_str(), nullptr};
    const int failed = posix_spawn(&m_pid, program.c_str(), &actions, nullptr,
                                   const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
      m_pid = -1;
      return false;
    }
    return WaitUntilListening();
  }

  // Stops the collector (SIGTERM) and waits for it to exit.
  void Stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
  }

 private:
  void WriteConfig(const std::string& input) const {
    std::ofstream(m_dir / "rsyslog.conf")
        << "global(workDirectory=\"" << m_dir.string() << "\")\n"
        << input << "action(type=\"omfile\" file=\"" << Received().string()
        << "\" template=\"RSYSLOG_SyslogProtocol23Format\")\n";
  }

  bool WaitUntilListening() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (m_port == 0) {
        if (std::filesystem::exists(LocalSocket())) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<std::uint16_t>(m_port));
      const bool connected =
          ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
      ::close(fd);
      if (connected) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  std::filesystem::path m_dir;
  int m_port = 0;
  pid_t m_pid = -1;
};
