// One client process of the log server comparison (bench/server_compare.py). Sends count records
// of the benchmark workload, numbered "<client>:<id>", either
//   orxlog <config> ...   through the channel "ToServer" of the configuration (LogDestination =
//                         SVRCOM) into orxlogserver; the library is de-initialised at the end,
//                         which returns once the server has confirmed every record written;
//   tcp <port> ...        as syslog lines over TCP to 127.0.0.1:<port>, 64 lines per write.
// Prints the wall-clock time (ns since 1970) of its first send and of its end, one per line.
//   bench_server_client orxlog <config> <client> <count>
//   bench_server_client tcp <port> <client> <count>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <orxloglib2/OrxLogLib.h>

#include "bench/common/Workload.h"

namespace {

constexpr int kLinesPerWrite = 64;

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int SendOrxLog(const char* config, const std::string& client, long count) {
  OrxLogLib& lib = GetOrxLogLib();
  if (!lib.Initialize(client.c_str(), config) || lib.OpenLogChannel("ToServer") == nullptr) {
    std::fprintf(stderr, "%d %s\n", lib.GetLastErrorCode(), lib.GetLastErrorDescription());
    return 1;
  }
  OrxOutputLogChannel& channel = *lib.GetLogChannel("ToServer");
  std::printf("%lld\n", NowNs());
  for (long id = 0; id < count; ++id) {
    OrxLogMsg message = channel.CreateLogMsg(orx::bench::kModule, orx::bench::kCase, LEVEL_INFO);
    message << orx::bench::kText << " " << (client + ":" + std::to_string(id)).c_str();
    message.Send();
  }
  lib.Deinitialize();
  std::printf("%lld\n", NowNs());
  return 0;
}

int SendTcp(int port, const std::string& client, long count) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    std::perror("connect");
    return 1;
  }
  std::string buffer;
  std::printf("%lld\n", NowNs());
  for (long id = 0; id < count;) {
    buffer.clear();
    for (int line = 0; line < kLinesPerWrite && id < count; ++line, ++id) {
      buffer += "<14>bench: ";
      buffer += orx::bench::kText;
      buffer += " " + client + ":" + std::to_string(id) + "\n";
    }
    for (std::size_t sent = 0; sent < buffer.size();) {
      const ssize_t n = ::send(fd, buffer.data() + sent, buffer.size() - sent, 0);
      if (n <= 0) {
        std::perror("send");
        return 1;
      }
      sent += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  std::printf("%lld\n", NowNs());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || (std::strcmp(argv[1], "orxlog") != 0 && std::strcmp(argv[1], "tcp") != 0)) {
    std::fprintf(stderr,
                 "usage: bench_server_client orxlog <config> <client> <count>\n"
                 "       bench_server_client tcp <port> <client> <count>\n");
    return 2;
  }
  const long count = std::atol(argv[4]);
  if (std::strcmp(argv[1], "orxlog") == 0) return SendOrxLog(argv[2], argv[3], count);
  return SendTcp(std::atoi(argv[2]), argv[3], count);
}
