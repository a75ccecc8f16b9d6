#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orx::platform {

// What the file system reports about one path.
struct FileStatus {
  bool isDirectory = false;
  std::int64_t size = 0;              // bytes
  std::int64_t modificationTime = 0;  // seconds since 1970 UTC
  std::uint64_t device = 0;           // with inode, the file's identity
  std::uint64_t inode = 0;
};

// Status of a file or directory (symbolic links followed); nothing when it cannot be examined.
std::optional<FileStatus> GetFileStatus(const std::string& path);

// Removes a file (not a directory). False when nothing was removed.
bool RemoveFile(const std::string& path);

// Makes what has been written into a file so far (by any process) survive a power loss: returns
// once the storage has it. False when the file cannot be opened or synced.
bool SyncFile(const std::string& path);

// Creates every missing level of a '/'-separated directory path, top down; levels that exist are
// left alone. True when the whole path exists as a directory afterwards.
bool CreateDirectories(const std::string& path);

// Creates an empty file only when nothing of that name exists, in one step, so that of several
// processes creating the same name exactly one succeeds. False when the name exists or the file
// cannot be created.
bool CreateNewFile(const std::string& path);

// Removes an empty directory. False when it is missing, not empty or cannot be removed.
bool RemoveDirectory(const std::string& path);

// Creates a new directory, readable only by this user, below the system's temporary directory,
// named `prefix` and six random characters; nothing when it cannot be created.
std::optional<std::string> CreateScratchDirectory(const std::string& prefix);

}  // namespace orx::platform
