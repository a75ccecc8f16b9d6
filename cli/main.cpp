// orxlogcat: prints, filters and follows KLF log files and the runs of a log channel directory.
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/CatExitCodes.h"
#include "cli/CatReader.h"
#include "cli/EntryFormat.h"
#include "cli/NatsStreamPrint.h"
#include "cli/SpoolPrint.h"
#include "cli/TimeArgument.h"
#include "viewer/core/CCRegex.h"

namespace {

// Set by the signal handler and read by CatReader through a reference.
std::atomic<bool> g_interrupted{false};

// Following: SIGINT and SIGTERM end the program with exit code 0. While the reader waits for new
// entries it stops by itself at once; anywhere else (a long first read, a write) it ends here:
// everything shown before was flushed, and the entries of an unfinished read are not wanted.
void OnInterrupt(int) {
  g_interrupted.store(true);
  if (!CatReader::Waiting()) _exit(kExitOk);
}

// Reading a stream: SIGINT and SIGTERM only raise the flag; the reader stops at it by itself and
// deletes its consumer on the way out.
void OnStreamInterrupt(int) {
  g_interrupted.store(true);
}

// SIGINT and SIGTERM end the program promptly in every mode, also when they were ignored by the
// process that started it: printing and exporting end by the signal's default action (SIG_DFL).
void InstallStopHandlers(void (*handler)(int)) {
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// The bit of a level name ("info", "warning", "error", "alarm", in any letter case); 0 for
// another text.
int LevelNameBit(std::string_view text) {
  static constexpr std::string_view kNames[] = {"info", "warning", "error", "alarm"};
  for (std::size_t bit = 0; bit < std::size(kNames); ++bit) {
    if (text.size() == kNames[bit].size() &&
        std::equal(text.begin(), text.end(), kNames[bit].begin(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
      return 1 << bit;
  }
  return 0;
}

// "--level": a mask 1..15 as a number, as letters of I, W, E, A, or as a level name, where
// "NAME+" adds every more severe level; a leading '=' asks for the exact level.
std::optional<std::pair<short, bool>> ParseLevel(std::string text) {
  const bool exact = !text.empty() && text.front() == '=';
  if (exact) text.erase(0, 1);
  if (text.empty()) return std::nullopt;
  int mask = 0;
  const bool andAbove = text.back() == '+';
  if (const int bit = LevelNameBit(andAbove ? text.substr(0, text.size() - 1) : text)) {
    mask = andAbove ? 16 - bit : bit;
  } else if (andAbove) {
    return std::nullopt;
  } else if (text.find_first_not_of("0123456789") == std::string::npos) {
    if (text.size() > 2) return std::nullopt;
    mask = std::stoi(text);
  } else {
    for (const char c : text) {
      const std::size_t bit = std::string_view("IWEA").find(static_cast<char>(std::toupper(c)));
      if (bit == std::string_view::npos) return std::nullopt;
      mask |= 1 << bit;
    }
  }
  if (mask < 1 || mask > 15) return std::nullopt;
  return std::pair(static_cast<short>(mask), exact);
}

std::string TerminalSafe(const std::string& text) {
  std::string out;
  AppendTerminalSafe(out, text);
  return out;
}

// Hands the code back so that a caller can report and return in one statement.
int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "orxlogcat: %s\n", message.c_str());
  return code;
}

}  // namespace

// An exception nothing below caught ends the program as before (an abort), named by the program.
int main(int argc, char** argv) try {
  CLI::App app{
      "Prints the entries of KLF log files: single files, several files, or the newest run of a "
      "log channel directory (all its files in order)."};
  app.footer(
      "Times: \"day.month.year hour:minute:second\" (local time) or ISO 8601 "
      "(2024-05-01, 2024-05-01T13:02, 2024-05-01T13:02:03+02:00).\n"
      "Exit codes: 0 done, 1 bad usage, 2 missing file, 3 not a KLF file, 4 unknown filter or "
      "unreadable filter set, 5 bad time, 6 damaged file (what could be read was printed), "
      "7 output not written.");
  CatOptions options;
  std::string level;
  std::string since;
  std::string until;
  app.set_version_flag("--version", "orxlogcat " ORX_VERSION);
  app.add_option("paths", options.paths,
                 "KLF files, or log channel directories, or one stream nats://HOST:PORT/STREAM")
      ->required();
  app.add_option("--format", options.format,
                 "txt (the text template's body layout), jsonl (one JSON object per entry, also "
                 "with --output), or with --output also html, xml, klf")
      ->check(CLI::IsMember({"txt", "jsonl", "html", "xml", "klf"}));
  app.add_option("-o,--output", options.output,
                 "export into this file through the library's writers (JSON Lines for jsonl); "
                 "the format follows the extension (.jsonl and .ndjson: jsonl) unless --format "
                 "is given");
  app.add_flag("-f,--follow", options.follow,
               "keep reading: new entries, the next file of the run and newer runs; Ctrl-C ends");
  app.add_flag("--merge", options.merge,
               "read every path to its end and print the entries of all in one time order, each "
               "line starting with the path it comes from");
  app.add_option("--level", level,
                 "levels to show: a mask 1-15, letters of IWEA, or a name (info, warning, "
                 "error, alarm; NAME+ adds the more severe levels); a leading '=' shows only "
                 "entries of exactly that level");
  app.add_option("--since", since, "show entries from this time on");
  app.add_option("--until", until, "show entries up to this time");
  app.add_option("--module", options.filter.modules, "show entries of this module (repeatable)");
  app.add_option("--case", options.filter.cases, "show entries of this case (repeatable)");
  app.add_option("--grep", options.filter.grep, "show entries whose text contains this text");
  app.add_flag("-E,--regex", options.filter.grepIsRegex,
               "--grep is a regular expression (RE2 syntax, matched in linear time; see "
               "orxlogcat(1))");
  app.add_option("--filter-set", options.filterSet, "a filter-set file (.kfl)");
  app.add_option("--filter", options.filterName, "a top-level filter of the filter set");
  app.add_flag("--stats", options.stats,
               "print entries per level, module and case and the first and last time instead of "
               "the entries");
  bool spool = false;
  app.add_flag("--spool", spool,
               "the path is a remote channel's spool file: print the messages it keeps");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    return Fail(kExitUsage, std::string(error.what()) + " (see --help)");
  }

  if (!level.empty()) {
    const auto parsed = ParseLevel(level);
    if (!parsed)
      return Fail(kExitUsage, "bad level '" + level + "': give 1-15, IWEA letters or a level name");
    options.levelMask = parsed->first;
    options.exactLevel = parsed->second;
  }
  for (const auto& [text, bound] :
       {std::pair(&since, &options.since), std::pair(&until, &options.until)}) {
    if (text->empty()) continue;
    *bound = ParseTimeArgument(*text);
    if (!*bound) return Fail(kExitBadTime, "bad time '" + *text + "'");
  }
  if (options.filterName.empty() != options.filterSet.empty()) {
    return Fail(kExitUsage, "--filter-set and --filter go together");
  }
  if (options.follow && (options.paths.size() != 1 || options.stats || !options.output.empty())) {
    return Fail(kExitUsage, "--follow takes one file or directory and prints entries");
  }
  if (options.merge && (options.follow || options.stats || !options.output.empty())) {
    return Fail(kExitUsage, "--merge prints entries: no --follow, --stats or --output");
  }
  if (options.output.empty() && options.format != "txt" && options.format != "jsonl" &&
      !options.format.empty()) {
    return Fail(kExitUsage, "--format " + options.format + " needs --output");
  }
  if (options.filter.grepIsRegex && !options.filter.grep.empty()) {
    std::string error;
    options.filter.grepRegex = CCRegex::Compile(options.filter.grep, error);
    if (!options.filter.grepRegex) {
      return Fail(kExitUsage,
                  "bad regular expression '" + TerminalSafe(options.filter.grep) + "': " + error);
    }
  }
  options.terminal = isatty(STDOUT_FILENO) != 0;
  const char* noColour = std::getenv("NO_COLOR");
  options.colour = noColour == nullptr || *noColour == '\0';
  if (spool) {
    if (options.paths.size() != 1 || options.follow || options.stats || !options.output.empty())
      return Fail(kExitUsage, "--spool takes one spool file and prints it");
    return PrintSpool(options.paths.front(), options.format, options.terminal, options.colour);
  }
  const bool stream = std::any_of(options.paths.begin(), options.paths.end(), IsStreamUrl);
  if (stream && (options.paths.size() != 1 || options.stats || !options.output.empty() ||
                 !options.filterSet.empty()))
    return Fail(kExitUsage, "a stream is read alone and printed, without --stats or a filter set");
  options.progress = isatty(STDERR_FILENO) != 0;
  std::signal(SIGPIPE, SIG_IGN);
  if (stream) {
    InstallStopHandlers(OnStreamInterrupt);
    return PrintStream(options, g_interrupted);
  }
  InstallStopHandlers(options.follow ? OnInterrupt : SIG_DFL);
  CatReader reader(options, g_interrupted);
  return reader.Run();
} catch (const std::exception& error) {
  std::fprintf(stderr, "orxlogcat: %s\n", error.what());
  std::abort();
}
