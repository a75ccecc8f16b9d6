#pragma once

#include <sys/socket.h>

#include <string>

namespace orx::platform {

// A socket address made from configuration text, for connecting or sending to.
struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;

  int Family() const { return storage.ss_family; }
  const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&storage); }
};

// A numeric IPv4 or IPv6 address with a port; false with "invalid port" (outside 1..65535) or
// "not a numeric address: <host>".
bool NumericAddress(const std::string& host, int port, SocketAddress& address, std::string& error);
// The Unix-domain socket at path; false with "socket path too long or empty".
bool UnixAddress(const std::string& path, SocketAddress& address, std::string& error);

}  // namespace orx::platform
