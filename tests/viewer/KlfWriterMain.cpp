// A writer for the reader's tests, run as a process of its own: writes numbered messages into the
// KLF channel "Live" below a directory, slowly and into small files so that the files of a run
// switch, and in one or more runs (each a library initialisation of its own).
//
// Usage: klf_test_writer <directory> <runs> <messages per run> <pause between messages, ms>
//        [<files kept per channel, 1000 by default>]
#include <orxloglib2/OrxLogLib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: %s <directory> <runs> <messages per run> <pause ms> [files]\n",
                 argv[0]);
    return 2;
  }
  const std::string directory = argv[1];
  const int runs = std::atoi(argv[2]);
  const int perRun = std::atoi(argv[3]);
  const int pauseMs = std::atoi(argv[4]);
  const int maxFiles = argc == 6 ? std::atoi(argv[5]) : 1000;
  const std::string config = directory + "/writer.kcf";
  // The library's standard channel writes below the directory too, not into the working directory.
  std::ofstream(config) << "[StdLog]\nLogDirectory = " << directory << "/StdLog\n"
                        << "[Live]\nLogDestination = KLF\nLogDirectory = " << directory
                        << "/Live\nLogMaxFileSizeKB = 1\nLogMaxFiles = " << maxFiles
                        << "\nLogWritePeriod = 0\n"
                        << "PreRegisteredModules = Writer\n";
  int number = 0;
  for (int run = 0; run < runs; ++run) {
    // Runs are named by their starting second.
    if (run > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    OrxLogLib& library = GetOrxLogLib();
    if (!library.Initialize("KlfTestWriter", config.c_str())) return 1;
    OrxOutputLogChannel* channel = library.OpenLogChannel("Live");
    if (channel == nullptr) return 1;
    for (int i = 0; i < perRun; ++i) {
      const std::string text = "message " + std::to_string(number++) + " " + std::string(60, '.');
      channel->QuickLog(i % 7 == 0 ? "Other" : "Writer", "Step", text.c_str(), LEVEL_INFO);
      std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    library.Deinitialize();
  }
  return 0;
}
