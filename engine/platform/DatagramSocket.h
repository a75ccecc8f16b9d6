#pragma once

#include <cstddef>
#include <string>

#include "engine/platform/StreamSocket.h"

namespace orx::platform {

// Datagram sockets and the stream checks the log shipping outputs need. Every function reports
// failure with false and a short English reason in error; errorNumber (when given) receives the
// errno of the failure, else 0. Descriptors are close-on-exec; SIGPIPE is never raised. A socket
// is used by one thread at a time.

// Opens an unbound Unix-domain datagram socket.
bool OpenUnixDatagram(SocketHandle& socket, std::string& error);
// Sends one datagram to the Unix-domain socket at path; passFd >= 0 is passed along with
// SCM_RIGHTS (the receiver gets a duplicate, the caller keeps its own). Waits at most timeoutMs
// while the receiver's queue is full.
bool SendUnixDatagram(const SocketHandle& socket, const std::string& path, const void* data,
                      std::size_t size, int passFd, int timeoutMs, std::string& error,
                      int* errorNumber = nullptr);

// A UDP socket connected to a numeric IPv4 or IPv6 address and port. sendBufferBytes > 0 asks
// for a send buffer of that size (the kernel caps it at net.core.wmem_max).
bool ConnectUdp(const std::string& host, int port, SocketHandle& socket, std::string& error,
                int sendBufferBytes = 0);
// Sends one datagram on a connected socket, waiting at most timeoutMs for room.
bool SendDatagram(const SocketHandle& socket, const void* data, std::size_t size, int timeoutMs,
                  std::string& error, int* errorNumber = nullptr);

// True when the peer of a stream socket has closed or reset the connection, as far as this side
// has learned by now (without waiting). Bytes the peer sent are read and discarded.
bool StreamPeerClosed(const SocketHandle& socket);
// Sends bytes on a stream socket like SendAll, and tells in sent how many left this side before
// a failure (all of them on success).
bool SendCounted(const SocketHandle& socket, const void* data, std::size_t size, int timeoutMs,
                 std::size_t& sent, std::string& error);

// A sealed anonymous memory file holding exactly size bytes of data (no further writes, no
// resizing), as an owned descriptor; the form in which large records are handed to a local
// service.
bool CreateSealedMemoryFile(const char* name, const void* data, std::size_t size,
                            SocketHandle& file, std::string& error);

}  // namespace orx::platform
