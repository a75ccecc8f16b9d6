// Reading side figures: generates a KLF file of the given size with the library's KLF encoding
// and the same entries as text lines, then measures indexing it into a log channel store, the
// memory the store takes per entry, a view port rebuild with a level filter, a text search and
// regular-expression searches (patterns that take exponential time in a backtracking matcher
// among them), against the page-cache read and newline-scan limits of the text file,
// orxlogcat --stats and -E --grep, GNU grep -E printing the matching lines of the text file,
// and lnav -n -q on the text file.
// Prints one line per figure (processor seconds); asserts nothing.
//
// Usage: bench_viewer <scratch directory> <megabytes> [orxlogcat] [lnav]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/logging/LogValueFormat.h"
#include "engine/store/KlfEncoding.h"
#include "engine/time/CCTime.h"
#include "viewer/core/CCLogFilter.h"
#include "viewer/core/CCLogFilterRegex.h"
#include "viewer/core/CCLogStore.h"
#include "viewer/core/CCRegex.h"
#include "viewer/core/CCViewPort.h"

namespace {

// Processor time (user and system) of this process and of the children it waited for while
// work ran: on a shared machine wall time says more about the neighbours than about the work.
double Seconds(const std::function<void()>& work) {
  const auto cpu = [] {
    double total = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
      rusage usage{};
      ::getrusage(who, &usage);
      total += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
  };
  const double start = cpu();
  work();
  return cpu() - start;
}

// Anonymous resident memory of this process, bytes.
long AnonymousResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8) * 1024;
  }
  return 0;
}

// Writes the KLF file and the text file with the same entries; returns the entry count.
std::size_t Generate(const std::string& klf, const std::string& text, std::size_t bytes) {
  static const char* const kModules[] = {"LOG", "Net", "Disk", "Ui", "Db"};
  static const char* const kCases[] = {"UNREG MOD", "UNREG CASE", "DELETED LOGMSGS",
                                       "Request",   "Reply",      "Error"};
  std::string out;
  AppendKlfHeader(out, {.logInfo = "",
                        .computer = "bench",
                        .application = "bench",
                        .channel = "Bench",
                        .modules = {std::begin(kModules), std::end(kModules)},
                        .cases = {std::begin(kCases), std::end(kCases)}});
  std::FILE* klfFile = std::fopen(klf.c_str(), "wb");
  std::FILE* textFile = std::fopen(text.c_str(), "wb");
  std::string line;
  std::size_t written = out.size();
  std::size_t count = 0;
  const std::int64_t start = 1700000000;
  for (; written < bytes; ++count) {
    const std::int16_t level = static_cast<std::int16_t>(1 << (count % 7 == 0    ? 1
                                                               : count % 13 == 0 ? 2
                                                                                 : 0));
    const int module = 1 + static_cast<int>(count % 4);
    const int logCase = 3 + static_cast<int>(count % 3);
    const std::int64_t time = start + static_cast<std::int64_t>(count / 1000);
    std::string message = "request " + std::to_string(count) + " handled in " +
                          std::to_string(count % 97) + " ms for client " +
                          std::to_string(count % 1013) + (count % 100000 == 5 ? " needle" : "") +
                          // a run of one letter, where a backtracking (a+)+b takes 2^30 steps
                          (count % 1000 == 7 ? " " + std::string(30, 'a') : "");
    AppendKlfRecord(out, {.level = level,
                          .time = time,
                          .moduleIndex = module,
                          .caseIndex = logCase,
                          .text = message});
    line = FormatLevelLetters(level) + "\t" + CCTime(time).FormatDateTime() + "\t" +
           kModules[module] + "\t" + kCases[logCase] + "\t" + message + "\n";
    std::fwrite(line.data(), 1, line.size(), textFile);
    if (out.size() > (1 << 20)) {
      written += out.size();
      std::fwrite(out.data(), 1, out.size(), klfFile);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), klfFile);
  std::fclose(klfFile);
  std::fclose(textFile);
  return count;
}

// Reads the whole file (from the page cache once warm); returns the newlines seen.
std::size_t ReadAndCountLines(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY);
  std::vector<char> buffer(1 << 20);
  std::size_t lines = 0;
  for (ssize_t got; (got = ::read(descriptor, buffer.data(), buffer.size())) > 0;) {
    for (const char* at = buffer.data();
         (at = static_cast<const char*>(std::memchr(at, '\n', buffer.data() + got - at))) !=
         nullptr;
         ++at) {
      ++lines;
    }
  }
  ::close(descriptor);
  return lines;
}

std::size_t ReadOnly(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY);
  std::vector<char> buffer(1 << 20);
  std::size_t total = 0;
  for (ssize_t got; (got = ::read(descriptor, buffer.data(), buffer.size())) > 0;) total += got;
  ::close(descriptor);
  return total;
}

// Runs a program with its output discarded and waits for it.
void RunQuietly(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

// Regular expressions searched: two that a backtracking matcher takes exponential time on (for
// texts with long runs of one letter), and one that matches every text.
constexpr const char* kPatterns[] = {"(a+)+b", "(a|aa)+$", ".*"};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <scratch directory> <megabytes> [orxlogcat] [lnav]\n", argv[0]);
    return 2;
  }
  const std::string directory = argv[1];
  const std::size_t megabytes = std::strtoul(argv[2], nullptr, 10);
  const std::string klf = directory + "/bench.klf";
  const std::string text = directory + "/bench.log";
  std::size_t entries = 0;
  const double generate = Seconds([&] { entries = Generate(klf, text, megabytes << 20); });
  std::printf("generated\t%zu entries\t%.2f s\n", entries, generate);
  ReadOnly(klf);  // warm the page cache for every reader alike
  ReadOnly(text);

  std::printf("page-cache read of the KLF file\t%.3f s\n", Seconds([&] { ReadOnly(klf); }));
  std::printf("newline scan of the text file\t%.3f s\n", Seconds([&] { ReadAndCountLines(text); }));

  const long before = AnonymousResidentBytes();
  CCLogStore store(0, nullptr, false);
  auto& view = static_cast<CCViewPort&>(*store.GetViewPort(store.CreateViewPort(nullptr)));
  const double index = Seconds([&] {
    store.OpenLogFile(klf.c_str());
    store.PollFiles();
  });
  const long after = AnonymousResidentBytes();
  std::printf("indexing into the store\t%.3f s\t%u entries\n", index, store.GetEntryCount());
  std::printf("memory per entry (store and one view port)\t%.1f bytes\n",
              static_cast<double>(after - before) / store.GetEntryCount());
  const double levelRebuild = Seconds([&] { view.SetLevelFilter(2, false); });
  std::printf("view port rebuild, level filter\t%.3f s\t%d shown\n", levelRebuild, view.GetCount());
  view.SetLevelFilter(15, false);
  CCLogFilterString needle("needle");
  const double search = Seconds([&] { view.SetFilter(&needle); });
  std::printf("view port rebuild, text search\t%.3f s\t%d shown\n", search, view.GetCount());
  for (const char* pattern : kPatterns) {
    std::string error;
    CCLogFilterRegex regex(pattern, CCRegex::Compile(pattern, error));
    const double seconds = Seconds([&] { view.SetFilter(&regex); });
    std::printf("view port rebuild, regex %s\t%.3f s\t%d shown\n", pattern, seconds,
                view.GetCount());
  }
  view.SetFilter(nullptr);
  store.Close();

  if (argc > 3) {
    std::printf("orxlogcat --stats\t%.3f s\n", Seconds([&] {
                  RunQuietly({argv[3], "--stats", klf});
                }));
    for (const char* pattern : kPatterns) {
      std::printf("orxlogcat -E --grep %s\t%.3f s\n", pattern, Seconds([&] {
                    RunQuietly({argv[3], "-E", "--grep", pattern, klf});
                  }));
      // Into a file: GNU grep stops at the first match when its output is /dev/null.
      const std::string command =
          "grep -E '" + std::string(pattern) + "' " + text + " > " + directory + "/grep.out";
      std::printf("grep -E %s (text file)\t%.3f s\n", pattern, Seconds([&] {
                    RunQuietly({"sh", "-c", command});
                  }));
    }
  }
  if (argc > 4) {
    std::printf("lnav -n -q\t%.3f s\n", Seconds([&] { RunQuietly({argv[4], "-n", "-q", text}); }));
  }
  return 0;
}
