// The client of the soak run (tests/soak/soak.py drives it next to an orxlogserver): many file
// channels that rotate at small sizes, senders on several threads, a configuration file
// rewritten every second that flips each channel's directory and buffering strategy, and
// channels to the log server that are opened and closed again and again, so that the client
// connects and disconnects all the time. Runs for the given time, then de-initialises.
//   orxsoak_client --dir <work directory> --seconds <n> [--threads <n>] [--channels <n>]

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <orxloglib2/OrxLogLib.h>

namespace {

constexpr const char* kDestinations[] = {"KLF", "TXT", "HTML", "XML"};
constexpr const char* kStrategies[] = {"UseStrategyDelOldMsg", "UseStrategyBlockSend",
                                       "UseStrategyNothing"};
constexpr int kServerChannels = 2;

std::string FileChannel(int index) {
  return "File" + std::to_string(index);
}

std::string ServerChannel(int index) {
  return "Server" + std::to_string(index);
}

// The configuration of one flip: even and odd flips differ in every channel's directory and
// strategy, and a different channel gets the small buffer each time.
std::string Configuration(const std::string& dir, int channels, int flip) {
  std::string text =
      "[StdConfig]\nConfigReloadPeriod = 1\n[StdLog]\nLogDirectory = " + dir + "/log/StdLog\n";
  for (int c = 0; c < channels; ++c) {
    const int strategy = (c + flip) % 3;
    text += "[" + FileChannel(c) + "]\nLogDestination = " + kDestinations[c % 4] +
            "\nLogDirectory = " + dir + "/log/" + (flip % 2 ? "odd/" : "even/") + FileChannel(c) +
            "\nLogMaxFileSizeKB = 8\nLogMaxFiles = 3\nLogMaxOldRunsToSave = 2\n"
            "LogWritePeriod = " +
            std::to_string(c % 2) +
            "\nLogWriteBufferSize = " + (c == flip % channels ? "50" : "5000") + "\n";
    for (int s = 0; s < 3; ++s)
      text += std::string(kStrategies[s]) + " = " + (s == strategy ? "true" : "false") + "\n";
  }
  for (int s = 0; s < kServerChannels; ++s) {
    text += "[" + ServerChannel(s) + "]\nLogDestination = SVRCOM\nServerLogChannelName = Soak" +
            std::to_string(s) + "\nLogWritePeriod = 1\n";
  }
  return text;
}

void WriteConfiguration(const std::string& path, const std::string& text) {
  // Written beside and renamed, so that a reload never reads half a file.
  const std::string next = path + ".next";
  std::ofstream(next, std::ios::trunc) << text;
  std::rename(next.c_str(), path.c_str());
}

void Send(int thread, int channels, const std::atomic<bool>& stop, std::atomic<long>& sent) {
  const std::string module = "Sender" + std::to_string(thread);
  for (long i = 0; !stop; ++i) {
    const std::string channel = FileChannel(static_cast<int>(i % channels));
    OrxLogMsg message(module.c_str(), "Soak", LEVEL_INFO, channel.c_str());
    message << "soak message " << static_cast<int>(i) << " of thread " << thread;
    message.AddParam("i", static_cast<int>(i));
    message.Send();
    OrxLogMsg toServer(module.c_str(), "Soak", LEVEL_WARNING,
                       ServerChannel(static_cast<int>(i % kServerChannels)).c_str());
    toServer << "to the server " << static_cast<int>(i);
    toServer.Send();
    ++sent;
    if (i % 64 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Client of the soak run: file channels, configuration flips, server channels."};
  std::string dir;
  int seconds = 60;
  int threads = 4;
  int channels = 12;
  app.add_option("--dir", dir, "work directory (configuration and logs go below it)")->required();
  app.add_option("--seconds", seconds, "how long to run")->check(CLI::Range(1, 86400));
  app.add_option("--threads", threads, "sender threads")->check(CLI::Range(1, 64));
  app.add_option("--channels", channels, "file channels")->check(CLI::Range(1, 100));
  CLI11_PARSE(app, argc, argv);

  const std::string config = dir + "/soak.kcf";
  WriteConfiguration(config, Configuration(dir, channels, 0));
  OrxLogLib& library = GetOrxLogLib();
  if (!library.Initialize("Soak", config.c_str())) {
    std::fprintf(stderr, "orxsoak_client: %s\n", library.GetLastErrorDescription());
    return 1;
  }
  for (int c = 0; c < channels; ++c) {
    if (library.OpenLogChannel(FileChannel(c).c_str()) == nullptr) {
      std::fprintf(stderr, "orxsoak_client: %s\n", library.GetLastErrorDescription());
      return 1;
    }
  }

  std::atomic<bool> stop{false};
  std::atomic<long> sent{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < threads; ++t) {
    senders.emplace_back(Send, t, channels, std::cref(stop), std::ref(sent));
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (int flip = 1; std::chrono::steady_clock::now() < end; ++flip) {
    WriteConfiguration(config, Configuration(dir, channels, flip));
    // Each server channel connects for a few seconds and is closed for one.
    for (int s = 0; s < kServerChannels; ++s) {
      const std::string name = ServerChannel(s);
      if ((flip + s) % 4 == 0) {
        library.CloseLogChannel(name.c_str());
      } else if (!library.IsLogChannelOpen(name.c_str())) {
        library.OpenLogChannel(name.c_str());
      }
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  stop = true;
  for (std::thread& sender : senders) sender.join();
  library.Deinitialize();
  std::printf("sent %ld\n", sent.load());
  return 0;
}
