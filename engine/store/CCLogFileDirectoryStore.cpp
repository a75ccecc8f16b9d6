/*
 * Builds a tree of day directories, runs and log files from the disk, and deletes the oldest runs
 * by walking that tree. The scans fill it level by level, since each level needs the paths of the
 * one above. Pruning starts with a fresh scan and relies on children being ordered oldest first.
 * The tree is a snapshot: deleting from the disk does not take entries out of it.
 */
#include "engine/store/CCLogFileDirectoryStore.h"

#include <vector>

#include "engine/platform/DirectoryListing.h"
#include "engine/platform/FileSystem.h"

namespace {

// The names in directory matching pattern that are directories (wantDirectories) or files, each
// with its size (-1 for a directory).
std::vector<std::pair<std::string, std::int64_t>> ListEntries(const std::string& directory,
                                                              const std::string& pattern,
                                                              bool wantDirectories) {
  std::vector<std::string> names;
  std::vector<std::pair<std::string, std::int64_t>> entries;
  orx::platform::ListDirectory(directory, pattern, names);
  const std::string prefix = directory + "/";
  for (std::string& name : names) {
    const auto status = orx::platform::GetFileStatus(prefix + name);
    // An entry that vanished after it was listed has no status and is skipped.
    if (!status || status->isDirectory != wantDirectories) continue;
    entries.emplace_back(std::move(name), wantDirectories ? -1 : status->size);
  }
  return entries;
}

}  // namespace

CCLogFileDirectoryStore::CCLogFileDirectoryStore(std::string rootDirectory)
    : CCDirEntry(std::move(rootDirectory), nullptr, kRoot, -1) {}

void CCLogFileDirectoryStore::ScanRuns(const std::string& filePattern) {
  ClearChildren();
  ScanDirectories(*this, kDayPattern, kDayDirectory);
  for (const auto& day : Children()) {
    ScanDirectories(*day, kRunPattern, kRunDirectory);
    for (const auto& run : day->Children()) ScanRunFiles(*run, filePattern);
  }
}

void CCLogFileDirectoryStore::ScanRun(const std::string& dayName, const std::string& runName,
                                      const std::string& filePattern) {
  ClearChildren();
  // The exact name serves as the pattern, so a missing day gives no children and the loop below
  // does nothing.
  ScanDirectories(*this, dayName, kDayDirectory);
  for (const auto& day : Children()) {
    ScanDirectories(*day, runName, kRunDirectory);
    for (const auto& run : day->Children()) ScanRunFiles(*run, filePattern);
  }
}

void CCLogFileDirectoryStore::ScanFiles(const std::string& filePattern) {
  ClearChildren();
  // The root stands in for a run here, so the files become its direct children.
  ScanRunFiles(*this, filePattern);
}

int CCLogFileDirectoryStore::PruneOldRuns(int keep) {
  ScanRuns();
  int runCount = 0;
  for (const auto& day : Children()) runCount += static_cast<int>(day->Children().size());
  // For example, days with 2 and 3 runs and keep 2 give 3 to delete: the first day loses both runs
  // and is removed, the second loses one and stays.
  int toDelete = runCount > keep ? runCount - keep : 0;
  const int deleted = toDelete;
  // Only a day whose runs were deleted here is removed: an empty day may be another process's
  // run in the making (its run directory comes next).
  for (const auto& day : Children()) {
    if (toDelete <= 0) break;
    for (const auto& run : day->Children()) {
      // Returning here skips the day's removal, as this run and any later ones are kept.
      if (toDelete <= 0) return deleted;
      --toDelete;
      // Files go first because a directory must be empty to be removed.
      for (const auto& file : run->Children()) orx::platform::RemoveFile(file->FullPath());
      orx::platform::RemoveDirectory(run->FullPath());
    }
    // The snapshot still lists the deleted runs, so this tests whether the day had any when
    // scanned.
    if (!day->Children().empty()) orx::platform::RemoveDirectory(day->FullPath());
  }
  return deleted;
}

void CCLogFileDirectoryStore::ScanRunFiles(CCDirEntry& run, const std::string& filePattern) {
  for (auto& [name, size] : ListEntries(run.FullPath(), filePattern, false)) {
    run.AddChild(std::move(name), kFile, size);
  }
}

void CCLogFileDirectoryStore::ScanDirectories(CCDirEntry& parent, const std::string& pattern,
                                              Kind kind) {
  for (auto& [name, size] : ListEntries(parent.FullPath(), pattern, true)) {
    parent.AddChild(std::move(name), kind, size);
  }
}
