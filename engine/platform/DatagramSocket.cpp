#include "engine/platform/DatagramSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "engine/platform/SocketAddress.h"

namespace orx::platform {

namespace {

// The error number comes in by value, so it is captured before anything called here can change
// errno.
bool Fail(std::string& error, int errorNumber, int* errorOut = nullptr) {
  error = ErrnoText(errorNumber);
  if (errorOut != nullptr) *errorOut = errorNumber;
  return false;
}

bool WaitWritable(int fd, int timeoutMs, std::string& error, int* errorOut = nullptr) {
  pollfd entry{fd, POLLOUT, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, timeoutMs);
    // A socket in an error state also counts as ready; the caller's next send then reports the
    // actual error.
    if (ready > 0) return true;
    if (ready == 0) {
      error = "timed out";
      if (errorOut != nullptr) *errorOut = ETIMEDOUT;
      return false;
    }
    if (errno != EINTR) return Fail(error, errno, errorOut);
  }
}

// sendmsg until the datagram is taken, waiting for room when the queue is full, timeoutMs in
// all. An unconnected socket polls writable while the receiver's queue is full, so a refusal
// right after a wait pauses a moment instead of spinning.
bool SendMessage(int fd, msghdr& message, int timeoutMs, std::string& error, int* errorOut) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (::sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT) >= 0) return true;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Fail(error, errno, errorOut);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      error = "timed out";
      if (errorOut != nullptr) *errorOut = ETIMEDOUT;
      return false;
    }
    if (!WaitWritable(fd, static_cast<int>(left), error, errorOut)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

bool OpenUnixDatagram(SocketHandle& socket, std::string& error) {
  SocketHandle fresh(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!fresh.IsValid()) return Fail(error, errno);
  socket = std::move(fresh);
  return true;
}

bool SendUnixDatagram(const SocketHandle& socket, const std::string& path, const void* data,
                      std::size_t size, int passFd, int timeoutMs, std::string& error,
                      int* errorNumber) {
  // Zero stays in place when the path is rejected below, which tells a bad address from a failed
  // system call.
  if (errorNumber != nullptr) *errorNumber = 0;
  SocketAddress address;
  if (!UnixAddress(path, address, error)) return false;
  iovec piece{const_cast<void*>(data), size};
  msghdr message{};
  message.msg_name = &address.storage;
  message.msg_namelen = address.length;
  message.msg_iov = &piece;
  message.msg_iovlen = 1;
  // The buffer is read and written through cmsghdr pointers, hence the alignment. CMSG_SPACE
  // counts the trailing padding and sizes the buffer, CMSG_LEN leaves it out and goes in the
  // header: 24 and 20 bytes for one int on 64-bit Linux.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (passFd >= 0) {
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &passFd, sizeof(int));
  }
  return SendMessage(socket.Fd(), message, timeoutMs, error, errorNumber);
}

bool ConnectUdp(const std::string& host, int port, SocketHandle& socket, std::string& error,
                int sendBufferBytes) {
  SocketAddress address;
  if (!NumericAddress(host, port, address, error)) return false;
  SocketHandle fresh(::socket(address.Family(), SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!fresh.IsValid()) return Fail(error, errno);
  // Best effort: a smaller buffer than asked for still works, it only refuses sooner.
  if (sendBufferBytes > 0)
    ::setsockopt(fresh.Fd(), SOL_SOCKET, SO_SNDBUF, &sendBufferBytes, sizeof(sendBufferBytes));
  if (::connect(fresh.Fd(), address.Get(), address.length) != 0) return Fail(error, errno);
  socket = std::move(fresh);
  return true;
}

bool SendDatagram(const SocketHandle& socket, const void* data, std::size_t size, int timeoutMs,
                  std::string& error, int* errorNumber) {
  iovec piece{const_cast<void*>(data), size};
  msghdr message{};
  message.msg_iov = &piece;
  message.msg_iovlen = 1;
  return SendMessage(socket.Fd(), message, timeoutMs, error, errorNumber);
}

bool StreamPeerClosed(const SocketHandle& socket) {
  char discard[512];
  for (;;) {
    // POLLRDHUP reports a peer that has shut down its writing side even while bytes it sent
    // earlier are still unread.
    pollfd entry{socket.Fd(), POLLIN | POLLRDHUP, 0};
    const int ready = ::poll(&entry, 1, 0);
    if (ready < 0) return errno != EINTR;
    if (ready == 0) return false;
    if ((entry.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
    // Only plain data is left at this point. It is thrown away and the poll repeated, since an end
    // of stream can be queued behind it; the loop ends once nothing more is waiting.
    const ssize_t received = ::recv(socket.Fd(), discard, sizeof(discard), MSG_DONTWAIT);
    if (received == 0) return true;
    if (received < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return true;
  }
}

bool SendCounted(const SocketHandle& socket, const void* data, std::size_t size, int timeoutMs,
                 std::size_t& sent, std::string& error) {
  const auto* bytes = static_cast<const char*>(data);
  sent = 0;
  while (sent < size) {
    const ssize_t done =
        ::send(socket.Fd(), bytes + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (done > 0) {
      // A stream may take part of the data: with 10 bytes and 4 taken, the next send starts at
      // offset 4 with 6 left. sent stays correct on the failure returns too.
      sent += static_cast<std::size_t>(done);
    } else if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitWritable(socket.Fd(), timeoutMs, error)) return false;
    } else if (done < 0 && errno != EINTR) {
      return Fail(error, errno);
    }
  }
  return true;
}

bool CreateSealedMemoryFile(const char* name, const void* data, std::size_t size,
                            SocketHandle& file, std::string& error) {
  SocketHandle fresh(::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!fresh.IsValid()) return Fail(error, errno);
  const auto* bytes = static_cast<const char*>(data);
  std::size_t written = 0;
  while (written < size) {
    const ssize_t done = ::write(fresh.Fd(), bytes + written, size - written);
    if (done < 0 && errno == EINTR) continue;
    // A write that returns 0 sets no errno, so EIO stands in for it.
    if (done <= 0) return Fail(error, done < 0 ? errno : EIO);
    written += static_cast<std::size_t>(done);
  }
  // Sealing has to follow the last write, because F_SEAL_WRITE and F_SEAL_GROW would refuse the
  // content itself. F_SEAL_SEAL then fixes the set of seals for good.
  if (::fcntl(fresh.Fd(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) !=
      0)
    return Fail(error, errno);
  file = std::move(fresh);
  return true;
}

}  // namespace orx::platform
