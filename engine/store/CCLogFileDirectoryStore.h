#pragma once

#include <string>

#include "engine/store/CCDirEntry.h"

// The root of a scan of a channel's log directory: day directories, their run directories and
// the log files of each run, each level in ascending byte order (oldest first). Used to prune old
// runs when a channel starts and to find the files of a run. Not thread-safe.
class CCLogFileDirectoryStore : public CCDirEntry {
 public:
  // Names of day directories, run directories and log files (14 digits, a dot, an extension).
  static constexpr const char* kDayPattern = "LOG_????_??_??";
  static constexpr const char* kRunPattern = "RUN??????????????";
  static constexpr const char* kAnyLogFilePattern = "??????????????.*";

  explicit CCLogFileDirectoryStore(std::string rootDirectory);

  // Replaces the children by every day directory of the root, every run directory of each day
  // and the files matching filePattern in each run, with their sizes.
  void ScanRuns(const std::string& filePattern = kAnyLogFilePattern);
  // Replaces the children by the one day and run given (when they exist) and its matching files.
  void ScanRun(const std::string& dayName, const std::string& runName,
               const std::string& filePattern);
  // Replaces the children by the files matching filePattern lying directly in the root.
  void ScanFiles(const std::string& filePattern);

  // Scans the runs and deletes the oldest of them, with their log files, until at most keep runs
  // remain; a day directory is removed once its runs are gone (it stays while anything else is
  // in it, and a day that held no runs is left alone: another process may be starting a run in
  // it). Failed removals are ignored. Returns the number of runs deleted.
  int PruneOldRuns(int keep);

 private:
  void ScanRunFiles(CCDirEntry& run, const std::string& filePattern);
  void ScanDirectories(CCDirEntry& parent, const std::string& pattern, Kind kind);
};
