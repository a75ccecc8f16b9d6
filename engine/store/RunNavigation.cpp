#include "engine/store/RunNavigation.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/store/LogFileNames.h"

namespace {

// Path with '\' turned into '/'.
std::string Normalised(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string_view FileNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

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
  directory.ScanRuns(KlfFilePattern());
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

std::string KlfFilePattern() {
  return std::string(kLogFileStampLength, '?') + ".klf";
}

CCDirEntry* NewestFile(const CCLogFileDirectoryStore& scanned) {
  const CCDirEntryList& days = scanned.Children();
  if (days.empty() || days.back()->Children().empty()) return nullptr;
  const CCDirEntryList& files = days.back()->Children().back()->Children();
  return files.empty() ? nullptr : files.back().get();
}

std::string NewestFile(const std::string& channelDirectory) {
  CCLogFileDirectoryStore directory(channelDirectory);
  directory.ScanRuns(KlfFilePattern());
  CCDirEntry* newest = NewestFile(directory);
  return newest == nullptr ? std::string() : newest->FullPath();
}

std::vector<std::string> FilesOfNewestRun(const std::string& channelDirectory) {
  return FilesOfRunAfter(channelDirectory, {}, true);
}

std::string FirstFileOfNewestRun(const std::string& channelDirectory) {
  return FirstOf(FilesOfNewestRun(channelDirectory));
}

std::string FirstFileOfNextRun(const std::string& channelDirectory,
                               const std::string& currentFile) {
  return FirstOf(FilesOfRunAfter(channelDirectory, RunOf(currentFile), false));
}

std::string RunListing::Next(const std::string& path, const Skip& skip) {
  const std::string normalised = Normalised(path);
  const std::size_t slash = normalised.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : normalised.substr(0, slash);
  const std::string_view name = FileNameOf(normalised);
  if (m_listed && directory == m_directory) {
    std::string next = FirstAfter(name, skip);
    if (!next.empty()) return next;
  }
  // The files of a run are the files of its directory: no need to tell a run from a directory.
  CCLogFileDirectoryStore listing(directory);
  listing.ScanFiles(KlfFilePattern());
  m_files.clear();
  for (const auto& file : listing.Children()) m_files.push_back(file->FullPath());
  m_directory = directory;
  m_listed = true;
  return FirstAfter(name, skip);
}

std::string RunListing::FirstAfter(std::string_view name, const Skip& skip) const {
  // One directory's listing in ascending order: its names are in the same order.
  auto file = std::upper_bound(m_files.begin(), m_files.end(), name,
                               [](std::string_view wanted, const std::string& listed) {
                                 return wanted < FileNameOf(listed);
                               });
  for (; file != m_files.end(); ++file) {
    if (!skip || !skip(*file)) return *file;
  }
  return {};
}

std::string NextFileInRun(const std::string& path) {
  return RunListing().Next(path);
}
