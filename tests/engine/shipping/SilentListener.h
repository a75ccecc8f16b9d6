#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

// A TCP listener on 127.0.0.1 that answers no connection request: its accept queue (backlog 0)
// holds one connection it never accepts, so the kernel drops every further request as a peer
// behind a filtering firewall does. Open lets requests through again; the next one is then
// answered and can be read with Receive.
class SilentListener {
 public:
  SilentListener() : m_listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listener, 0) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot listen on a TCP socket");
    m_port = ntohs(address.sin_port);
    m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(m_filler, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
      throw std::runtime_error("cannot fill the accept queue");
  }
  ~SilentListener() {
    if (m_filler >= 0) ::close(m_filler);
    ::close(m_listener);
  }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  int Port() const { return m_port; }

  // Empties the accept queue, so that the next connection request is answered.
  void Open() {
    ::close(m_filler);
    m_filler = -1;
    const int queued = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (queued < 0) throw std::runtime_error("the queued connection is missing");
    ::close(queued);
  }

  // Accepts the next connection and reads from it until its bytes contain text or 10 s pass
  // without any; returns what it read.
  std::string Receive(const std::string& text) {
    const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    std::string bytes;
    pollfd entry{connection, POLLIN, 0};
    char buffer[4096];
    while (bytes.find(text) == std::string::npos && ::poll(&entry, 1, 10000) > 0) {
      const ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    if (connection >= 0) ::close(connection);
    return bytes;
  }

 private:
  int m_listener;
  int m_filler = -1;
  int m_port = 0;
};
