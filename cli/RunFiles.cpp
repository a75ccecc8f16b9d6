#include "cli/RunFiles.h"

#include <utility>

#include "engine/store/CCLogFileDirectoryStore.h"

namespace {

// Day and run directory names of a path ".../LOG_.../RUN.../file".
std::pair<std::string, std::string> RunOf(const std::string& path) {
  const std::size_t fileSlash = path.rfind('/');
  if (fileSlash == std::string::npos || fileSlash == 0) return {};
  const std::size_t runSlash = path.rfind('/', fileSlash - 1);
  if (runSlash == std::string::npos || runSlash == 0) return {};
  const std::size_t daySlash = path.rfind('/', runSlash - 1);
  const std::size_t dayStart = daySlash == std::string::npos ? 0 : daySlash + 1;
  return {path.substr(dayStart, runSlash - dayStart),
          path.substr(runSlash + 1, fileSlash - runSlash - 1)};
}

// The files of the first run (in listing order) after `after` holding a file, or of the last
// such run with newest; empty for none. An empty `after` comes before every run.
std::vector<std::string> FilesOfRunAfter(const std::string& channelDirectory,
                                         const std::pair<std::string, std::string>& after,
                                         bool newest) {
  CCLogFileDirectoryStore directory(channelDirectory);
  directory.ScanRuns("??????????????.klf");
  const CCDirEntry* found = nullptr;
  for (const auto& day : directory.Children()) {
    for (const auto& run : day->Children()) {
      if (run->Children().empty() || std::pair(day->Name(), run->Name()) <= after) continue;
      found = run.get();
      if (!newest) break;
    }
    if (found != nullptr && !newest) break;
  }
  std::vector<std::string> files;
  if (found == nullptr) return files;
  for (const auto& file : found->Children()) files.push_back(file->FullPath());
  return files;
}

std::string FirstOf(const std::vector<std::string>& files) {
  return files.empty() ? std::string() : files.front();
}

}  // namespace

std::string FirstFileOfNewestRun(const std::string& channelDirectory) {
  return FirstOf(FilesOfNewestRun(channelDirectory));
}

std::vector<std::string> FilesOfNewestRun(const std::string& channelDirectory) {
  return FilesOfRunAfter(channelDirectory, {}, true);
}

std::string FirstFileOfNextRun(const std::string& channelDirectory,
                               const std::string& currentFile) {
  return FirstOf(FilesOfRunAfter(channelDirectory, RunOf(currentFile), false));
}
