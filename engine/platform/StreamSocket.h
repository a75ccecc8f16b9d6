#pragma once

#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <string>

namespace orx::platform {

// An owned socket descriptor, closed by the destructor. Not thread-safe.
class SocketHandle {
 public:
  SocketHandle() = default;
  explicit SocketHandle(int fd) : m_fd(fd) {}
  SocketHandle(SocketHandle&& other) noexcept;
  SocketHandle& operator=(SocketHandle&& other) noexcept;
  SocketHandle(const SocketHandle&) = delete;
  SocketHandle& operator=(const SocketHandle&) = delete;
  ~SocketHandle();

  int Fd() const { return m_fd; }
  bool IsValid() const { return m_fd >= 0; }
  void Close();

 private:
  int m_fd = -1;
};

// Client side of a stream connection. Every function reports failure with false and a short
// English reason in error ("connection refused", "timed out", "connection closed by peer").
// Descriptors are close-on-exec; SIGPIPE is never raised.

// Connects to a Unix-domain stream socket. False for a path too long for a socket address;
// errorNumber (when given) receives the errno of a failed connect, else 0.
bool ConnectUnix(const std::string& path, SocketHandle& socket, std::string& error,
                 int* errorNumber = nullptr);
// Connects to a numeric IPv4 or IPv6 address and port. A timeoutMs of 0 or more bounds the wait
// for the peer's answer ("timed out" when it passes); a negative one leaves it to the kernel
// (minutes for a peer that drops the connection request).
bool ConnectTcp(const std::string& host, int port, SocketHandle& socket, std::string& error,
                int timeoutMs = -1);
// Sends all bytes, waiting at most timeoutMs for the peer to make room.
bool SendAll(const SocketHandle& socket, const void* data, std::size_t size, int timeoutMs,
             std::string& error);
// Receives exactly size bytes, waiting at most timeoutMs for each piece.
bool ReceiveExact(const SocketHandle& socket, void* data, std::size_t size, int timeoutMs,
                  std::string& error);

// The errno text in the lower case of a sentence's middle ("connection refused").
std::string ErrnoText(int errorNumber);
// True for the errno of a connect that found no listening server (refused, or no socket file).
bool IsNoListenerError(int errorNumber);

}  // namespace orx::platform
