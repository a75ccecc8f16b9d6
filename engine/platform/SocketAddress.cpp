/*
 * Converts configuration text into socket addresses of three families held in one
 * sockaddr_storage. Nothing is looked up: a host name such as "localhost" is rejected.
 */
#include "engine/platform/SocketAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/un.h>

#include <cstdint>
#include <cstring>

namespace orx::platform {

bool NumericAddress(const std::string& host, int port, SocketAddress& address, std::string& error) {
  if (port <= 0 || port > 65535) {
    error = "invalid port";
    return false;
  }
  // Zeroes fields not set below, such as the IPv6 scope and flow label. An invalid port returns
  // earlier and leaves the caller's address as it was.
  address = SocketAddress{};
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address.storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.storage);
  if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<std::uint16_t>(port));
    address.length = sizeof(sockaddr_in);
  } else if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<std::uint16_t>(port));
    address.length = sizeof(sockaddr_in6);
  } else {
    error = "not a numeric address: " + host;
    return false;
  }
  return true;
}

bool UnixAddress(const std::string& path, SocketAddress& address, std::string& error) {
  address = SocketAddress{};
  auto* local = reinterpret_cast<sockaddr_un*>(&address.storage);
  // A path as long as sun_path is refused too, because the last byte must remain the terminating
  // NUL left by the zeroed storage.
  if (path.empty() || path.size() >= sizeof(local->sun_path)) {
    error = "socket path too long or empty";
    return false;
  }
  local->sun_family = AF_UNIX;
  std::memcpy(local->sun_path, path.data(), path.size());
  address.length = sizeof(sockaddr_un);
  return true;
}

}  // namespace orx::platform
