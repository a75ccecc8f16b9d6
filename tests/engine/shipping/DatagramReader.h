#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// A Unix-domain datagram socket bound at path (throws when it cannot be bound).
inline int BindUnixDatagramSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot bind " + path);
  }
  return fd;
}

// A datagram collector for the shipping tests: a UDP socket on the loopback address or a
// Unix-domain socket at a path, read by a thread of its own. A datagram that carries a
// descriptor (SCM_RIGHTS) is recorded as the content of that file, with its seals.
class DatagramReader {
 public:
  struct Datagram {
    std::string bytes;
    bool viaFile = false;
    int seals = 0;  // of the passed file
  };

  // A UDP socket on 127.0.0.1 with the given port, or a free one (0).
  explicit DatagramReader(int port = 0) : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof(address);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot bind a UDP socket");
    m_port = ntohs(address.sin_port);
    Start();
  }
  // A Unix-domain datagram socket at path.
  explicit DatagramReader(const std::string& path) : m_fd(BindUnixDatagramSocket(path)) { Start(); }
  ~DatagramReader() {
    m_stop = true;
    m_thread.join();
    ::close(m_fd);
  }
  DatagramReader(const DatagramReader&) = delete;
  DatagramReader& operator=(const DatagramReader&) = delete;

  int Port() const { return m_port; }

  // Waits up to 20 s for at least count datagrams; returns what arrived.
  std::vector<Datagram> WaitFor(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_received.size() >= count || std::chrono::steady_clock::now() > deadline)
          return m_received;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  void Start() {
    m_thread = std::thread([this] { Run(); });
  }

  void Run() {
    std::vector<char> buffer(1 << 20);
    while (!m_stop) {
      pollfd entry{m_fd, POLLIN, 0};
      if (::poll(&entry, 1, 20) <= 0) continue;
      alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
      iovec piece{buffer.data(), buffer.size()};
      msghdr message{};
      message.msg_iov = &piece;
      message.msg_iovlen = 1;
      message.msg_control = control;
      message.msg_controllen = sizeof(control);
      const ssize_t size = ::recvmsg(m_fd, &message, MSG_CMSG_CLOEXEC);
      if (size < 0) continue;
      Datagram datagram;
      datagram.bytes.assign(buffer.data(), static_cast<std::size_t>(size));
      for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
           header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
        int file = -1;
        std::memcpy(&file, CMSG_DATA(header), sizeof(int));
        datagram = ReadPassedFile(file);
        ::close(file);
      }
      std::lock_guard<std::mutex> guard(m_lock);
      m_received.push_back(std::move(datagram));
    }
  }

  static Datagram ReadPassedFile(int file) {
    Datagram datagram;
    datagram.viaFile = true;
    datagram.seals = ::fcntl(file, F_GET_SEALS);
    struct stat status {};
    ::fstat(file, &status);
    datagram.bytes.resize(static_cast<std::size_t>(status.st_size));
    const ssize_t read = ::pread(file, datagram.bytes.data(), datagram.bytes.size(), 0);
    datagram.bytes.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    return datagram;
  }

  int m_fd;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::mutex m_lock;
  std::vector<Datagram> m_received;
  std::thread m_thread;
};
