// A C++ program that logs into the log server: it sends count numbered messages ("<name> <i>",
// module <name>, case "Seq") on the channel "ToServer" of its configuration file, pausing
// between them, then de-initialises the library (which writes what is still pending). Prints
// the channel's current log file (the server's) first.
//   svrcom_client_cpp <config> <name> <count> <pause microseconds>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <orxloglib2/OrxLogLib.h>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: svrcom_client_cpp <config> <name> <count> <pause us>\n");
    return 2;
  }
  const std::string name = argv[2];
  const long count = std::atol(argv[3]);
  const auto pause = std::chrono::microseconds(std::atol(argv[4]));
  OrxLogLib& lib = GetOrxLogLib();
  OrxOutputLogChannel* channel = nullptr;
  if (!lib.Initialize(name.c_str(), argv[1]) ||
      (channel = lib.OpenLogChannel("ToServer")) == nullptr) {
    std::fprintf(stderr, "%d %s", lib.GetLastErrorCode(), lib.GetLastErrorDescription());
    return 1;
  }
  std::printf("%s\n", channel->GetCurrentLogFile());
  std::fflush(stdout);
  for (long i = 0; i < count; ++i) {
    OrxLogMsg message(name.c_str(), "Seq", LEVEL_INFO, "ToServer");
    message << (name + " " + std::to_string(i)).c_str();
    message.Send();
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
  }
  lib.Deinitialize();
  return 0;
}
