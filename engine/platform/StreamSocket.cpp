/*
 * Opens client stream connections and moves exact byte counts over them under a time limit. Both
 * connect functions build a SocketAddress and pass it to ConnectTo, which hands over the
 * descriptor only once connected. The connected socket is in blocking mode, so SendAll and
 * ReceiveExact ask for non-blocking behaviour on each call and leave the waiting to WaitFor.
 */
#include "engine/platform/StreamSocket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/platform/SocketAddress.h"

namespace orx::platform {

SocketHandle::SocketHandle(SocketHandle&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

SocketHandle& SocketHandle::operator=(SocketHandle&& other) noexcept {
  if (this != &other) {
    // Releases the descriptor held so far; the self-assignment test above keeps this from closing
    // the one being moved.
    Close();
    m_fd = std::exchange(other.m_fd, -1);
  }
  return *this;
}

SocketHandle::~SocketHandle() {
  Close();
}

void SocketHandle::Close() {
  if (m_fd >= 0) ::close(m_fd);
  // Makes a repeated Close harmless: the number may already belong to another descriptor opened
  // since.
  m_fd = -1;
}

std::string ErrnoText(int errorNumber) {
  std::string text = std::strerror(errorNumber);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

bool IsNoListenerError(int errorNumber) {
  return errorNumber == ECONNREFUSED || errorNumber == ENOENT;
}

namespace {

// Returns false in every case, so callers can record the reason and fail in one expression.
bool Fail(std::string& error, int errorNumber) {
  error = ErrnoText(errorNumber);
  return false;
}

// Waits until the socket is ready for events; false with a reason on timeout or error.
bool WaitFor(int fd, short events, int timeoutMs, std::string& error) {
  pollfd entry{fd, events, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, timeoutMs);
    // Errors and hang-ups also count as ready, whatever was asked for; the caller's next socket
    // call brings them to light.
    if (ready > 0) return true;
    if (ready == 0) {
      error = "timed out";
      return false;
    }
    if (errno != EINTR) return Fail(error, errno);
  }
}

// Waits for a non-blocking connect in progress to finish; false with the reason when it failed
// or took longer than timeoutMs.
bool FinishConnect(int fd, int timeoutMs, std::string& error) {
  if (!WaitFor(fd, POLLOUT, timeoutMs, error)) return false;
  int result = 0;
  socklen_t length = sizeof(result);
  // A socket becomes writable when its connect fails as well as when it succeeds; SO_ERROR tells
  // which.
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &length) != 0) return Fail(error, errno);
  return result == 0 || Fail(error, result);
}

// Connects a fresh blocking socket. A timeoutMs of 0 or more bounds the wait for the peer (else
// only the kernel's connect timeout does, minutes for a peer that never answers).
bool ConnectTo(const SocketAddress& address, SocketHandle& socket, std::string& error,
               int timeoutMs = -1) {
  const bool bounded = timeoutMs >= 0;
  SocketHandle fresh(
      ::socket(address.Family(), SOCK_STREAM | SOCK_CLOEXEC | (bounded ? SOCK_NONBLOCK : 0), 0));
  if (!fresh.IsValid()) return Fail(error, errno);
  while (::connect(fresh.Fd(), address.Get(), address.length) != 0) {
    if (bounded && errno == EINPROGRESS) {
      if (!FinishConnect(fresh.Fd(), timeoutMs, error)) return false;
      break;
    }
    if (errno != EINTR) return Fail(error, errno);
  }
  // Back to blocking mode, so the caller gets the same kind of socket with or without a time
  // limit.
  if (bounded) ::fcntl(fresh.Fd(), F_SETFL, ::fcntl(fresh.Fd(), F_GETFL) & ~O_NONBLOCK);
  // Reached only on success: the caller's previous connection is closed here, and on failure it is
  // left alone.
  socket = std::move(fresh);
  return true;
}

}  // namespace

bool ConnectUnix(const std::string& path, SocketHandle& socket, std::string& error,
                 int* errorNumber) {
  // Stays 0 when the path is rejected, since no connect was tried.
  if (errorNumber != nullptr) *errorNumber = 0;
  SocketAddress address;
  if (!UnixAddress(path, address, error)) return false;
  if (ConnectTo(address, socket, error)) return true;
  if (errorNumber != nullptr) *errorNumber = errno;
  return false;
}

bool ConnectTcp(const std::string& host, int port, SocketHandle& socket, std::string& error,
                int timeoutMs) {
  SocketAddress address;
  if (!NumericAddress(host, port, address, error) || !ConnectTo(address, socket, error, timeoutMs))
    return false;
  // Turns off Nagle's algorithm so small messages go out at once. The result is ignored because
  // the connection works without it.
  const int on = 1;
  ::setsockopt(socket.Fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
  return true;
}

// The limit applies to each wait, not to the whole transfer. After a failure part of the data may
// already have been sent, and the count is not reported.
bool SendAll(const SocketHandle& socket, const void* data, std::size_t size, int timeoutMs,
             std::string& error) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t sent = ::send(socket.Fd(), bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      bytes += sent;
      size -= static_cast<std::size_t>(sent);
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(socket.Fd(), POLLOUT, timeoutMs, error)) return false;
    } else if (sent < 0 && errno != EINTR) {
      return Fail(error, errno);
    }
  }
  return true;
}

bool ReceiveExact(const SocketHandle& socket, void* data, std::size_t size, int timeoutMs,
                  std::string& error) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    // Waits before each recv, so timeoutMs limits the silence between pieces. A size of 0 returns
    // true without touching the socket.
    if (!WaitFor(socket.Fd(), POLLIN, timeoutMs, error)) return false;
    const ssize_t received = ::recv(socket.Fd(), bytes, size, MSG_DONTWAIT);
    if (received > 0) {
      bytes += received;
      size -= static_cast<std::size_t>(received);
    } else if (received == 0) {
      error = "connection closed by peer";
      return false;
    } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
      return Fail(error, errno);
    }
  }
  return true;
}

}  // namespace orx::platform
