/*
 * Provides the server side of Unix and TCP stream sockets around one poll loop run by the caller.
 * ListenUnix and ListenTcp make non-blocking listeners, PollSockets tells which descriptors are
 * ready, AcceptConnection takes a client, and ReadSome and WriteSome move whatever the kernel
 * allows without waiting. Nothing is buffered here, so the caller keeps the unsent rest of a write
 * and offers it again.
 */
#include "engine/platform/ListeningSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orx::platform {

namespace {

constexpr int kBacklog = 128;

// Reads errno itself, so it must be called before anything else can overwrite the value of the
// failed call.
bool Fail(std::string& error, const std::string& what) {
  error = what + ": " + ErrnoText(errno);
  return false;
}

}  // namespace

bool ListenUnix(const std::string& path, unsigned mode, SocketHandle& listener,
                std::string& error) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for a terminating zero, which the zeroed address supplies: sun_path
  // has 108 bytes on Linux, so 107 characters fit.
  if (path.empty() || path.size() >= sizeof(address.sun_path)) {
    error = "socket path too long or empty: " + path;
    return false;
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  SocketHandle fresh(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fresh.IsValid()) return Fail(error, "socket");
  ::unlink(path.c_str());
  // The socket file must never exist with wider permissions than asked for, not even briefly.
  const mode_t previous = ::umask(static_cast<mode_t>(~mode & 0777));
  const int bound =
      ::bind(fresh.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  ::umask(previous);
  if (bound != 0) return Fail(error, "bind " + path);
  // The mode is settled before listen, as clients cannot connect until then.
  if (::chmod(path.c_str(), static_cast<mode_t>(mode)) != 0) return Fail(error, "chmod " + path);
  if (::listen(fresh.Fd(), kBacklog) != 0) return Fail(error, "listen " + path);
  listener = std::move(fresh);
  return true;
}

bool ListenTcp(const std::string& host, int port, SocketHandle& listener, int& boundPort,
               std::string& error) {
  sockaddr_storage storage{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<std::uint16_t>(port));
    length = sizeof(sockaddr_in);
  } else if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<std::uint16_t>(port));
    length = sizeof(sockaddr_in6);
  } else {
    error = "not a numeric address: " + host;
    return false;
  }
  SocketHandle fresh(::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fresh.IsValid()) return Fail(error, "socket");
  // Lets a restarted server bind its port while connections of the previous run linger in
  // TIME_WAIT.
  const int on = 1;
  ::setsockopt(fresh.Fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
  if (::bind(fresh.Fd(), reinterpret_cast<const sockaddr*>(&storage), length) != 0)
    return Fail(error, "bind " + host + ":" + std::to_string(port));
  if (::listen(fresh.Fd(), kBacklog) != 0) return Fail(error, "listen");
  // Asks the kernel for the port in use, because with port 0 it is chosen during bind.
  sockaddr_storage actual{};
  socklen_t actualLength = sizeof(actual);
  ::getsockname(fresh.Fd(), reinterpret_cast<sockaddr*>(&actual), &actualLength);
  boundPort =
      ntohs(actual.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&actual)->sin_port
                                        : reinterpret_cast<sockaddr_in6*>(&actual)->sin6_port);
  listener = std::move(fresh);
  return true;
}

// A descriptor that is no socket fails the first getsockopt and gives false. SO_ACCEPTCONN then
// tells a listening socket from a connected one.
bool IsListeningStreamSocket(int fd) {
  int type = 0;
  int accepting = 0;
  socklen_t length = sizeof(type);
  if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
    return false;
  // getsockopt overwrites length with the size it returned, so it is set anew for the second call.
  length = sizeof(accepting);
  return ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &length) == 0 && accepting != 0;
}

// Each flag is added to the ones already set, so the others on the descriptor survive.
void PrepareInheritedSocket(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

bool AcceptConnection(const SocketHandle& listener, SocketHandle& connection) {
  for (;;) {
    // accept4 does not pass the listener's flags on, so both are requested here, in the same step
    // that creates the descriptor.
    const int fd = ::accept4(listener.Fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      connection = SocketHandle(fd);
      const int on = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));  // fails harmlessly on Unix
      return true;
    }
    if (errno != EINTR) return false;
  }
}

std::string PeerIdentity::Describe() const {
  if (local) return "pid " + std::to_string(pid) + ", uid " + std::to_string(uid);
  return "tcp " + address;
}

// Tries the Unix credentials first and falls back to the remote address. If neither can be read,
// the result keeps its defaults, with local false and address empty.
PeerIdentity GetPeerIdentity(const SocketHandle& connection) {
  PeerIdentity peer;
  ucred credentials{};
  socklen_t length = sizeof(credentials);
  if (::getsockopt(connection.Fd(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
      credentials.pid > 0) {
    sockaddr_storage address{};
    socklen_t addressLength = sizeof(address);
    ::getsockname(connection.Fd(), reinterpret_cast<sockaddr*>(&address), &addressLength);
    // The credentials count only once the socket's own address confirms the Unix family, as
    // SO_PEERCRED can be queried on other sockets too.
    if (address.ss_family == AF_UNIX) {
      peer.local = true;
      peer.pid = credentials.pid;
      peer.uid = credentials.uid;
      return peer;
    }
  }
  sockaddr_storage address{};
  socklen_t addressLength = sizeof(address);
  if (::getpeername(connection.Fd(), reinterpret_cast<sockaddr*>(&address), &addressLength) != 0)
    return peer;
  char text[INET6_ADDRSTRLEN] = {};
  int port = 0;
  if (address.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
    port = ntohs(v4->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
    port = ntohs(v6->sin6_port);
  }
  peer.address = std::string(text) + ":" + std::to_string(port);
  return peer;
}

// size must be above zero: recv returns 0 for an empty request, which would be taken here for the
// end of the stream.
long ReadSome(const SocketHandle& connection, void* data, std::size_t size, std::string& error) {
  for (;;) {
    const ssize_t received = ::recv(connection.Fd(), data, size, MSG_DONTWAIT);
    if (received > 0) return static_cast<long>(received);
    if (received == 0) {
      error = "connection closed by peer";
      return -1;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    if (errno != EINTR) {
      error = ErrnoText(errno);
      return -1;
    }
  }
}

long WriteSome(const SocketHandle& connection, const void* data, std::size_t size,
               std::string& error) {
  for (;;) {
    const ssize_t sent = ::send(connection.Fd(), data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    // A count below size is a normal result when the send buffer has room for only part of the
    // data.
    if (sent >= 0) return static_cast<long>(sent);
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    if (errno != EINTR) {
      error = ErrnoText(errno);
      return -1;
    }
  }
}

bool PollSockets(std::vector<PollEntry>& entries, int timeoutMs) {
  // fds runs parallel to entries, so results are matched by index, and two entries may name the
  // same descriptor.
  std::vector<pollfd> fds(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    fds[i].fd = entries[i].fd;
    fds[i].events = static_cast<short>((entries[i].wantRead ? POLLIN : 0) |
                                       (entries[i].wantWrite ? POLLOUT : 0));
  }
  const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
  if (ready < 0) return errno == EINTR;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const short got = fds[i].revents;
    // poll reports POLLHUP and POLLERR without being asked, so the result is limited to what the
    // entry wanted. On an error, an entry that only wants to write becomes writable but not
    // readable, and its next send brings out the reason.
    entries[i].readable = (got & (POLLIN | POLLHUP | POLLERR)) != 0 && entries[i].wantRead;
    entries[i].writable = (got & (POLLOUT | POLLERR)) != 0 && entries[i].wantWrite;
  }
  return true;
}

}  // namespace orx::platform
