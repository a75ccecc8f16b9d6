#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/StreamSocket.h"

namespace orx::platform {

// Server side of stream sockets: listening, accepting, non-blocking reads and writes, waiting
// on many sockets, and the peer's identity. Failures return false with a short reason in error.
// Descriptors are close-on-exec; accepted connections are non-blocking. Not thread-safe.

// Listens on a Unix-domain socket at path, created with the given permission bits. An existing
// file at path is replaced (the caller makes sure no other server owns it).
bool ListenUnix(const std::string& path, unsigned mode, SocketHandle& listener, std::string& error);
// Listens on a numeric address and port (0 picks a free port, reported in boundPort).
bool ListenTcp(const std::string& host, int port, SocketHandle& listener, int& boundPort,
               std::string& error);
// True when fd is a listening stream socket (used for descriptors handed over at start).
bool IsListeningStreamSocket(int fd);
// Makes a descriptor non-blocking and close-on-exec.
void PrepareInheritedSocket(int fd);
// Takes one pending connection; false when none is waiting (or accepting failed).
bool AcceptConnection(const SocketHandle& listener, SocketHandle& connection);

// Who is at the other end: for a Unix socket the process and user the kernel reports
// (SO_PEERCRED), for TCP the address and port.
struct PeerIdentity {
  bool local = false;  // Unix socket: pid and uid are valid
  std::int64_t pid = 0;
  std::int64_t uid = 0;
  std::string address;  // TCP: "host:port"
  // "pid 12, uid 1000" or "tcp 127.0.0.1:5000".
  std::string Describe() const;
};
PeerIdentity GetPeerIdentity(const SocketHandle& connection);

// Non-blocking transfer: the number of bytes moved; 0 when the socket would block; -1 on end of
// stream (reads) or a failure (both), with a reason in error.
long ReadSome(const SocketHandle& connection, void* data, std::size_t size, std::string& error);
long WriteSome(const SocketHandle& connection, const void* data, std::size_t size,
               std::string& error);

// One descriptor to wait on and what happened to it.
struct PollEntry {
  int fd = -1;
  bool wantRead = false;
  bool wantWrite = false;
  bool readable = false;  // also set on hang-up and error, so that the read reports them
  bool writable = false;
};
// Waits until one of the entries is ready or timeoutMs passes (-1: no limit); fills in the
// results. Returns false only on an unexpected poll failure (an interrupting signal is no
// failure).
bool PollSockets(std::vector<PollEntry>& entries, int timeoutMs);

}  // namespace orx::platform
