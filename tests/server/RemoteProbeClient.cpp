// A client of the log server for the tests of an absent or silent server: it opens the channel
// "ToServer" of its configuration, sends count numbered messages ("<name> <i>", module <name>,
// case "Seq") at full speed or with a pause between them, optionally asks for the current file,
// closes the channel and de-initialises. Each application call is reported on stdout with the
// milliseconds it took and the library's last error afterwards:
//   <call> <ms> <code> <text>
// Options: --current (GetCurrentLogFile after sending), --wait FILE (before closing, waits until
// FILE exists), --threads N (senders, each sending count messages named <name>-<k>).
//   remote_probe_client <config> <name> <count> <pause us> [options]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <orxloglib2/OrxLogLib.h>

namespace {

using Clock = std::chrono::steady_clock;

void Report(const char* call, Clock::time_point start, OrxLogLib& lib, const char* text = nullptr) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  std::printf("%s %lld %d %s\n", call, static_cast<long long>(ms), lib.GetLastErrorCode(),
              text != nullptr ? text : lib.GetLastErrorDescription());
  std::fflush(stdout);
}

void SendNumbered(const std::string& name, long count, std::chrono::microseconds pause) {
  for (long i = 0; i < count; ++i) {
    OrxLogMsg message(name.c_str(), "Seq", LEVEL_INFO, "ToServer");
    message << (name + " " + std::to_string(i)).c_str();
    message.Send();
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
  }
}

bool Exists(const char* path) {
  std::FILE* file = std::fopen(path, "r");
  if (file != nullptr) std::fclose(file);
  return file != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: remote_probe_client <config> <name> <count> <pause us> "
                 "[--current] [--wait FILE] [--threads N]\n");
    return 2;
  }
  const std::string name = argv[2];
  const long count = std::atol(argv[3]);
  const auto pause = std::chrono::microseconds(std::atol(argv[4]));
  bool current = false;
  const char* waitFile = nullptr;
  int threads = 0;
  for (int i = 5; i < argc; ++i) {
    if (std::strcmp(argv[i], "--current") == 0) current = true;
    if (std::strcmp(argv[i], "--wait") == 0 && i + 1 < argc) waitFile = argv[++i];
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) threads = std::atoi(argv[++i]);
  }
  OrxLogLib& lib = GetOrxLogLib();
  auto start = Clock::now();
  if (!lib.Initialize(name.c_str(), argv[1])) {
    Report("initialize", start, lib);
    return 1;
  }
  start = Clock::now();
  OrxOutputLogChannel* channel = lib.OpenLogChannel("ToServer");
  Report("open", start, lib);
  if (channel == nullptr) {
    lib.Deinitialize();
    return 1;
  }
  if (threads == 0) {
    SendNumbered(name, count, pause);
  } else {
    std::vector<std::thread> senders;
    for (int k = 0; k < threads; ++k)
      senders.emplace_back(SendNumbered, name + "-" + std::to_string(k), count, pause);
    for (std::thread& sender : senders) sender.join();
  }
  Report("sent", start, lib);
  if (current) {
    start = Clock::now();
    const std::string file = channel->GetCurrentLogFile();
    Report("current", start, lib, file.c_str());
  }
  while (waitFile != nullptr && !Exists(waitFile))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  start = Clock::now();
  lib.CloseLogChannel("ToServer");
  Report("close", start, lib);
  start = Clock::now();
  lib.Deinitialize();
  Report("deinitialize", start, lib);
  return 0;
}
