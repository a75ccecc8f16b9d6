#include "engine/platform/ConsoleStream.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace orx::platform {

namespace {

int Descriptor(ConsoleStream stream) {
  return stream == ConsoleStream::StandardOutput ? STDOUT_FILENO : STDERR_FILENO;
}

// A SIGPIPE raised by this thread's write is consumed before the signal mask is restored, so a
// closed pipe ends only the write (the pattern of blocking the signal around the call).
class PipeSignalBlock {
 public:
  PipeSignalBlock() {
    sigemptyset(&m_pipe);
    sigaddset(&m_pipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    m_wasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
  }
  PipeSignalBlock(const PipeSignalBlock&) = delete;
  PipeSignalBlock& operator=(const PipeSignalBlock&) = delete;
  ~PipeSignalBlock() {
    if (!m_wasPending) {
      sigset_t pending;
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE) == 1) {
        const timespec none{0, 0};
        sigtimedwait(&m_pipe, nullptr, &none);
      }
    }
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
  }

 private:
  sigset_t m_pipe{};
  sigset_t m_previous{};
  bool m_wasPending = false;
};

}  // namespace

bool IsTerminal(ConsoleStream stream) {
  return isatty(Descriptor(stream)) == 1;
}

bool WriteToConsole(ConsoleStream stream, std::string_view text) {
  const int fd = Descriptor(stream);
  PipeSignalBlock block;
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written > 0) {
      text.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      // A stream the application made non-blocking: wait until it takes more.
      pollfd ready{fd, POLLOUT, 0};
      poll(&ready, 1, 1000);
    } else if (written == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

}  // namespace orx::platform
