// Plays a log server that answers with arbitrary bytes: after the client's hello, the input is
// sent as the server's side of the stream (hello answer, then the replies), and the server
// manager's reader asks its questions over the client connection. Every question must get an
// answer of its shape or nothing, and nothing must leave the connection closed, so that the
// next question starts over instead of reading a reply out of step.
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/ListeningSocket.h"
#include "engine/platform/StreamSocket.h"
#include "engine/serverlink/ServerProtocol.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzScratch.h"
#include "server_manager/core/LogServerReader.h"

namespace {

constexpr int kTimeoutMs = 5000;

struct Listener {
  std::string path = ScratchDirectory() + "/socket";
  orx::platform::SocketHandle socket;
  Listener() {
    std::string error;
    FuzzCheck(orx::platform::ListenUnix(path, 0600, socket, error), "cannot listen");
  }
};

const Listener& TheListener() {
  static const Listener listener;
  return listener;
}

orx::platform::SocketHandle Accept() {
  orx::platform::SocketHandle connection;
  std::vector<orx::platform::PollEntry> entries(1);
  entries[0].fd = TheListener().socket.Fd();
  entries[0].wantRead = true;
  while (!orx::platform::AcceptConnection(TheListener().socket, connection)) {
    FuzzCheck(orx::platform::PollSockets(entries, kTimeoutMs), "poll failed");
  }
  return connection;
}

// One connection: takes the client's hello, sends replies, then keeps reading until the client
// hangs up.
void Serve(const std::uint8_t* replies, std::size_t size) {
  orx::platform::SocketHandle connection = Accept();
  std::string error;
  std::uint8_t header[orx::protocol::kFrameHeaderSize];
  std::uint32_t helloSize = 0;
  std::vector<std::uint8_t> hello;
  if (orx::platform::ReceiveExact(connection, header, sizeof(header), kTimeoutMs, error) &&
      orx::protocol::PeekFrame(header, helloSize) != orx::protocol::FrameStatus::Oversized) {
    hello.resize(helloSize);
    if (orx::platform::ReceiveExact(connection, hello.data(), helloSize, kTimeoutMs, error))
      orx::platform::SendAll(connection, replies, size, kTimeoutMs, error);
  }
  shutdown(connection.Fd(), SHUT_WR);
  std::uint8_t byte = 0;
  while (orx::platform::ReceiveExact(connection, &byte, 1, kTimeoutMs, error)) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::thread server(Serve, data, size);
  LogServerReader reader(ServerAddress{false, TheListener().path, "", 0});
  if (reader.Connect()) {
    // Each question either gets an answer or leaves the reader disconnected.
    const auto ask = [&reader](const auto& question) {
      if (!reader.IsConnected()) return;
      if (!question().has_value()) FuzzCheck(!reader.IsConnected(), "failed answer kept the line");
    };
    ask([&] { return reader.IsInitialized(); });
    ask([&] { return reader.ModifyIndexLogChannelList(); });
    ask([&] { return reader.GetLogChannelName(0); });
    ask([&] { return reader.GetStateMsgListStr(); });
    ask([&] { return reader.LogChannelGetCurrentLogFile("channel"); });
    ask([&] {
      auto clients = reader.GetClientList();
      if (clients) FuzzCheck(clients->size() * 4 <= size, "more clients than the reply could hold");
      return clients;
    });
  } else {
    FuzzCheck(!reader.IsConnected(), "a refused connection stayed open");
  }
  reader.Disconnect();
  server.join();
  return 0;
}
