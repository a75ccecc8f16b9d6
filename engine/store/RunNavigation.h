#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/CCLogFileDirectoryStore.h"

// Finding KLF files in a channel's log directory (LOG_yyyy_mm_dd/RUNyyyymmddHHMMSS/*.klf) and
// in plain directories. The functions list the directory anew, keep no state and are reentrant;
// RunListing keeps one listing. Paths returned are full paths; an unreadable or missing directory
// counts as empty.

// The name pattern of a KLF log file: the creation stamp and ".klf".
std::string KlfFilePattern();

// The newest KLF file of a scanned channel directory (the last file of the last run of the last
// day); null when that run holds none. Owned by scanned.
CCDirEntry* NewestFile(const CCLogFileDirectoryStore& scanned);
// The same for a channel directory given by path; "" when there is none.
std::string NewestFile(const std::string& channelDirectory);

// Every KLF file of the newest run that holds one, in order; empty when there is none.
std::vector<std::string> FilesOfNewestRun(const std::string& channelDirectory);
// The first KLF file of the newest run that holds one; "" when there is none.
std::string FirstFileOfNewestRun(const std::string& channelDirectory);
// The first KLF file of the first run after the run of currentFile that holds one; "" when
// there is none.
std::string FirstFileOfNextRun(const std::string& channelDirectory, const std::string& currentFile);

// A kept listing of the KLF files of one directory (a run, or a plain directory), for walking it
// file by file with one listing instead of one per file. Not thread-safe.
class RunListing {
 public:
  using Skip = std::function<bool(const std::string&)>;

  // The first file of path's directory, in ascending order, named after path's file name (so a
  // current file that is gone, rotated away, still has a next one) and not skipped; "" when
  // none. Lists the directory again only when the kept listing is of another directory or holds
  // no such file. '\' in path counts as '/'.
  std::string Next(const std::string& path, const Skip& skip = {});

 private:
  std::string FirstAfter(std::string_view name, const Skip& skip) const;

  std::string m_directory;
  std::vector<std::string> m_files;
  bool m_listed = false;
};

// The file that follows path in its run or directory (one listing); "" when none.
std::string NextFileInRun(const std::string& path);
