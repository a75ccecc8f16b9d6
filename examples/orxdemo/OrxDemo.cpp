// Demonstration program: initialises the library from a configuration file, logs from a few
// modules on several threads into a KLF channel (whose messages also go to an HTML and a text
// channel) and a second text channel, shuts the library down and prints where the log files are.
#include <orxloglib2/OrxLogLib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Report and Text first: StdLog forwards to them, and a forward target must be open to be found.
const char* const kChannels[] = {"Report", "Text", "Trace", "StdLog"};
// Must equal the number of entries in kChannels. The two constants below are positions in that
// array, so reordering it means changing them too.
constexpr int kChannelCount = 4;
constexpr int kTrace = 2;
constexpr int kStdLog = 3;

// The installed configuration, found from where this program lies (bin/ and share/ of one
// prefix), so that an installed tree works wherever it was installed or moved to.
std::string InstalledConfig() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return ORX_DEMO_CONFIG_FROM_BIN;
  return (program.parent_path() / ORX_DEMO_CONFIG_FROM_BIN).lexically_normal().string();
}

struct Options {
  std::string config = InstalledConfig();
  std::string directory;  // "" for a fresh temporary directory
};

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "Usage: orxdemo [--help] [--version] [--config FILE] [--dir DIRECTORY]\n"
               "Logs from a few modules and threads into the channels StdLog (KLF, forwarded to\n"
               "Report (HTML) and Text (text)) and Trace (text) configured in FILE\n"
               "(default: %s).\n"
               "The log directories in FILE are relative; they are taken below DIRECTORY\n"
               "(default: a fresh directory under the system's temporary directory).\n",
               InstalledConfig().c_str());
}

// 0: go on; otherwise the exit status.
int ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintUsage(stdout);
      return -1;
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("orxdemo " ORX_VERSION);
      return -1;
    } else if (std::strcmp(argv[i], "--config") == 0 && hasValue) {
      options.config = fs::absolute(argv[++i]).string();
    } else if (std::strcmp(argv[i], "--dir") == 0 && hasValue) {
      options.directory = argv[++i];
    } else {
      PrintUsage(stderr);
      return 2;
    }
  }
  return 0;
}

// create_directory returns true only when this call made the directory, so an existing one is
// never reused. After 100 names already taken it throws, and main reports that.
fs::path FreshDirectory() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path path =
        fs::temp_directory_path() / ("orxdemo-" + std::to_string(random() % 1000000));
    if (fs::create_directory(path)) return path;
  }
  throw fs::filesystem_error("no fresh directory", fs::temp_directory_path(),
                             std::make_error_code(std::errc::file_exists));
}

// One worker: a module of the application doing some work and logging about it.
void Work(OrxOutputLogChannel& log, OrxOutputLogChannel& trace, const char* module, int worker) {
  // Steps 10 and 20 are warnings, so each worker sends 2 warnings and 23 progress messages to log,
  // plus 25 request messages to trace.
  for (int step = 1; step <= 25; ++step) {
    OrxLogMsg message = log.CreateLogMsg(module, step % 10 == 0 ? "Warning" : "Progress",
                                         step % 10 == 0 ? LEVEL_WARNING : LEVEL_INFO);
    message << module << " step " << step << " of 25, ";
    message.AddParam("worker", worker);
    message.AddParam("load", 0.25 * step, true, true);
    message.Send();

    OrxLogMsg detail = trace.CreateLogMsg(module, "Request", LEVEL_INFO);
    // The duration is computed, not measured: step 5 gives 35 % 31 = 4 ms.
    detail << "request " << step << " handled in " << (step * 7) % 31 << " ms";
    detail.AddParam("bytes", step * 512);
    detail.Send();
    // The 25 pauses keep a worker running for at least half a second, so the messages of the three
    // workers can interleave.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void PrintFiles(const fs::path& root) {
  for (const char* channel : kChannels) {
    std::printf("%s:\n", channel);
    // The layout is assumed, not asked from the library; a channel configured to write elsewhere
    // is listed with no files.
    const fs::path directory = root / "Log" / channel;
    std::vector<fs::path> files;
    // The iterator would throw on a directory that does not exist.
    if (fs::exists(directory)) {
      for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
    }
    // Directory iteration has no specified order; sorting makes the listing predictable.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::printf("  %s (%ju bytes)\n", file.c_str(),
                  static_cast<std::uintmax_t>(fs::file_size(file)));
    }
    if (files.empty()) std::printf("  (no files)\n");
  }
}

int Run(const Options& options) {
  // A relative --dir must be resolved before current_path changes below, because root is used
  // again for the listing at the end.
  const fs::path root =
      options.directory.empty() ? FreshDirectory() : fs::absolute(options.directory);
  // The directory has to exist before it can become the working directory; for a fresh one this
  // does nothing.
  fs::create_directories(root);
  // The configuration names relative log directories; they are resolved against this directory.
  fs::current_path(root);

  OrxLogLib& library = GetOrxLogLib();
  if (!library.Initialize("OrxDemo", options.config.c_str())) {
    std::fprintf(stderr, "orxdemo: %s\n", library.GetLastErrorDescription());
    return 1;
  }
  OrxOutputLogChannel* channels[kChannelCount] = {};
  for (int i = 0; i < kChannelCount; ++i) {
    channels[i] = library.OpenLogChannel(kChannels[i]);
    if (channels[i] == nullptr) {
      std::fprintf(stderr, "orxdemo: %s\n", library.GetLastErrorDescription());
      // Reached after a successful Initialize, so the library is shut down before leaving, along
      // with the channels opened so far.
      library.Deinitialize();
      return 1;
    }
  }
  QuickLog("Main", "Startup", "OrxDemo started");
  std::vector<std::thread> workers;
  const char* modules[] = {"Network", "Storage", "Scheduler"};
  for (int worker = 0; worker < 3; ++worker) {
    // std::thread copies its arguments, so std::ref is needed to pass the channels by reference.
    workers.emplace_back(Work, std::ref(*channels[kStdLog]), std::ref(*channels[kTrace]),
                         modules[worker], worker);
  }
  // Workers use the channels until they end, so they must be joined before Deinitialize;
  // destroying a thread not yet joined would also end the program.
  for (std::thread& worker : workers) worker.join();
  // Index 0 is "Report"; 3 workers with 25 steps each make the 75 in the text.
  OrxLogMsg summary = channels[0]->CreateLogMsg("Main", "Summary", LEVEL_INFO);
  summary << "3 workers finished 75 steps; see the KLF file for every step";
  summary.Send();
  QuickLog("Main", "Shutdown", "OrxDemo finished");
  // Shutting down writes the outstanding messages, so it comes before PrintFiles reads the file
  // sizes.
  library.Deinitialize();

  std::printf("Log files written below %s\n", root.c_str());
  PrintFiles(root);
  std::printf("Open the .htm file in a browser; read the .klf file with the log viewer.\n");
  std::printf("orxlogcat %s prints the .klf files' entries as Text's files hold them.\n",
              (root / "Log" / "StdLog").c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  // Status 0 falls through to Run, -1 after --help exits with 0, and 2 for bad usage is passed on.
  if (const int status = ParseOptions(argc, argv, options)) return status < 0 ? 0 : status;
  // The filesystem calls and thread creation in Run report failure by throwing; here that becomes
  // a message and exit status 1.
  try {
    return Run(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orxdemo: %s\n", error.what());
    return 1;
  }
}
