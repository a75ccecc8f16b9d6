/*
 * Connects a background process to its service manager and guards its start and stop. A stop
 * signal sets a process-wide flag and then writes to the descriptor of the registered WakeEvent,
 * so a thread polling that descriptor wakes and finds StopRequested true. The remaining functions
 * work independently of that path.
 */
#include "engine/platform/ServiceSupport.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "engine/platform/Environment.h"

namespace orx::platform {

bool NotifyServiceManager(const std::string& state) {
  const auto socketPath = GetEnvironmentValue("NOTIFY_SOCKET");
  if (!socketPath || socketPath->empty()) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A name that fills sun_path is refused too, which leaves room for a closing zero.
  if (socketPath->size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, socketPath->data(), socketPath->size());
  // A leading '@' names a socket in the abstract namespace.
  if (address.sun_path[0] == '@') address.sun_path[0] = '\0';
  // Counts only the bytes of the name: in the abstract namespace, trailing zeros would be part of
  // it.
  const socklen_t length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketPath->size());
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const ssize_t sent = ::sendto(fd, state.data(), state.size(), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&address), length);
  ::close(fd);
  return sent == static_cast<ssize_t>(state.size());
}

std::vector<int> TakeInheritedSockets() {
  std::vector<int> fds;
  const auto pid = GetEnvironmentValue("LISTEN_PID");
  const auto count = GetEnvironmentValue("LISTEN_FDS");
  // LISTEN_FDS=2 gives descriptors 3 and 4; a count that is no number reads as 0 and gives none.
  // The variables go even when the pid differs, so a second call returns an empty list.
  if (pid && count && std::atol(pid->c_str()) == static_cast<long>(::getpid())) {
    const long n = std::atol(count->c_str());
    for (long i = 0; i < n && i < 64; ++i) fds.push_back(3 + static_cast<int>(i));
  }
  ::unsetenv("LISTEN_PID");
  ::unsetenv("LISTEN_FDS");
  ::unsetenv("LISTEN_FDNAMES");
  return fds;
}

WakeEvent::WakeEvent() : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeEvent::~WakeEvent() {
  if (m_fd >= 0) ::close(m_fd);
}

void WakeEvent::Signal() const {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(m_fd, &one, sizeof(one));
}

// One read takes the whole count, so several signals before it make a single wake-up. With nothing
// pending it returns at once, as the descriptor is non-blocking.
void WakeEvent::Drain() const {
  std::uint64_t value = 0;
  [[maybe_unused]] const ssize_t read = ::read(m_fd, &value, sizeof(value));
}

namespace {

std::atomic<bool> g_stopRequested{false};
std::atomic<int> g_wakeFd{-1};

extern "C" void OnStopSignal(int) {
  // The write may change errno, which the interrupted code may be about to read.
  const int savedErrno = errno;
  g_stopRequested = true;
  const int fd = g_wakeFd.load();
  if (fd >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof(one));
  }
  errno = savedErrno;
}

}  // namespace

void InstallStopSignals(const WakeEvent& wake) {
  // Stored before the handlers are installed, so that the first signal already finds the
  // descriptor.
  g_wakeFd = wake.Fd();
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signalNumber, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() {
  return g_stopRequested.load();
}

InstanceLock::InstanceLock(const std::string& path, int waitMs)
    : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
  constexpr int kStepMs = 20;
  // Tries at least once, even with waitMs 0. With 50 it tries at about 0, 20, 40 and 60 ms.
  for (int waited = 0; m_fd >= 0; waited += kStepMs) {
    m_held = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    if (m_held || waited >= waitMs) break;
    ::usleep(kStepMs * 1000);
  }
}

InstanceLock::~InstanceLock() {
  if (m_fd >= 0) ::close(m_fd);
}

bool EnsureDirectory(const std::string& path, unsigned mode) {
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return true;
  const std::size_t slash = path.find_last_of('/');
  if (errno == ENOENT && slash != std::string::npos && slash > 0 &&
      EnsureDirectory(path.substr(0, slash), mode) &&
      ::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0)
    return true;
  struct stat status {};
  // EEXIST also covers a directory that another process made in the meantime.
  return errno == EEXIST && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

long CurrentUserId() {
  return static_cast<long>(::getuid());
}

}  // namespace orx::platform
