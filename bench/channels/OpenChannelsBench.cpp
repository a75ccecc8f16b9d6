// What opening channels costs: a configuration with one section per channel (and, optionally,
// many sections no channel uses), the library initialised from it, then every channel opened
// one after another through the public C++ interface. Prints the time of all the opens, of the
// slowest one, and of closing them at de-initialisation. Nothing here asserts a time.
#include <orxloglib2/OrxLogLib.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  int channels = 500;
  int extraSections = 0;
};

const char* const kUsage =
    "usage: bench_open_channels [--channels N] [--extra-sections M]\n"
    "  Opens N channels (default 500) of a configuration that also holds M sections no channel\n"
    "  uses (default 0), and prints how long the opens took.\n";

// strtol alone would take "12x" as 12, so the whole text must be consumed, and an empty text is
// refused because end stays at its start. Text too large for a long comes back as the largest
// long, which the upper bound rejects. That bound also keeps the narrowing to int exact. On
// failure out keeps its old value.
bool ParseCount(const char* text, int& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 10000000) return false;
  out = static_cast<int>(value);
  return true;
}

// "" when the arguments are good, else what is wrong with them.
std::string Parse(int argc, char** argv, Options& options) {
  // Each pass takes a name and its value. The increment inside the bad-value test steps onto the
  // value, and the check before it keeps that from running past the last argument.
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    int* target = name == "--channels"         ? &options.channels
                  : name == "--extra-sections" ? &options.extraSections
                                               : nullptr;
    if (target == nullptr) return "unknown argument '" + name + "'";
    if (i + 1 >= argc || !ParseCount(argv[++i], *target)) return "bad value for " + name;
  }
  return "";
}

std::string ChannelName(int i) {
  return "Channel" + std::to_string(i);
}

bool WriteConfig(const std::filesystem::path& path, const std::filesystem::path& logs,
                 const Options& options) {
  // The flush at the end brings out write errors still hidden in the stream's buffer, so true
  // means that the text was handed to the system.
  std::ofstream config(path);
  config << "[StdLog]\nLogDirectory = " << (logs / "StdLog").string() << "\n";
  for (int i = 0; i < options.channels; ++i) {
    config << "[" << ChannelName(i) << "]\nLogDirectory = " << (logs / ChannelName(i)).string()
           << "\nLogWritePeriod = 1\n";
  }
  // Empty sections, so that the largest configuration file accepted holds about 100,000.
  for (int i = 0; i < options.extraSections; ++i) config << "[U" << i << "]\n";
  return static_cast<bool>(config.flush());
}

double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Options options;
  const std::string error = Parse(argc, argv, options);
  if (!error.empty()) {
    std::fprintf(stderr, "bench_open_channels: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  // mkdtemp replaces the six X characters in place, so the pattern must be a writable string, and
  // afterwards it holds the name of the new directory.
  std::string pattern = (std::filesystem::temp_directory_path() / "orxopen.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("bench_open_channels: mkdtemp");
    return 1;
  }
  const std::filesystem::path directory = pattern;
  const std::filesystem::path configPath = directory / "channels.kcf";
  int status = 0;
  OrxLogLib& library = GetOrxLogLib();
  // The library is initialised only after the configuration has been written and flushed, since it
  // reads that file by its path.
  if (!WriteConfig(configPath, directory / "logs", options) ||
      !library.Initialize("OpenChannelsBench", configPath.c_str())) {
    std::fprintf(stderr, "bench_open_channels: cannot initialise: %s\n",
                 library.GetLastErrorDescription());
    status = 1;
  } else {
    Clock::duration slowest{};
    const Clock::time_point start = Clock::now();
    // A failed open sets status, which ends the loop, but the library is still de-initialised
    // below.
    for (int i = 0; i < options.channels && status == 0; ++i) {
      const Clock::time_point before = Clock::now();
      if (library.OpenLogChannel(ChannelName(i).c_str()) == nullptr) {
        std::fprintf(stderr, "bench_open_channels: cannot open %s: %s\n", ChannelName(i).c_str(),
                     library.GetLastErrorDescription());
        status = 1;
      }
      slowest = std::max(slowest, Clock::now() - before);
    }
    // Taken before the closing clock starts, so the two printed durations do not overlap.
    const Clock::duration opening = Clock::now() - start;
    const Clock::time_point closing = Clock::now();
    // The time of this call is read while the arguments of the printf below are evaluated, before
    // any of the text is formatted.
    library.Deinitialize();
    std::printf(
        "channels %d, extra sections %d: opening %.3f s (slowest open %.4f s), "
        "de-initialising %.3f s\n",
        options.channels, options.extraSections, Seconds(opening), Seconds(slowest),
        Seconds(Clock::now() - closing));
  }
  // Done after de-initialisation, so removing the directory is in neither figure.
  std::filesystem::remove_all(directory);
  return status;
}
