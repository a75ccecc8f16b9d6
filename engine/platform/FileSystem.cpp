#include "engine/platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace orx::platform {

std::optional<FileStatus> GetFileStatus(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  FileStatus status;
  status.isDirectory = S_ISDIR(info.st_mode);
  status.size = static_cast<std::int64_t>(info.st_size);
  status.modificationTime = static_cast<std::int64_t>(info.st_mtim.tv_sec);
  status.device = static_cast<std::uint64_t>(info.st_dev);
  status.inode = static_cast<std::uint64_t>(info.st_ino);
  return status;
}

bool RemoveFile(const std::string& path) {
  return unlink(path.c_str()) == 0;
}

bool SyncFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

bool CreateDirectories(const std::string& path) {
  if (path.empty()) return false;
  // Every prefix that ends in front of a '/' is one level; the whole path is the last one.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string level = path.substr(0, end);
    // A level that exists already may still report an error other than EEXIST (a read-only or
    // unwritable parent), so an existing directory is checked before giving up.
    if (mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) {
      const std::optional<FileStatus> status = GetFileStatus(level);
      if (!status || !status->isDirectory) return false;
    }
    if (end == std::string::npos) break;
  }
  const std::optional<FileStatus> status = GetFileStatus(path);
  return status && status->isDirectory;
}

bool CreateNewFile(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool RemoveDirectory(const std::string& path) {
  return rmdir(path.c_str()) == 0;
}

std::optional<std::string> CreateScratchDirectory(const std::string& prefix) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return std::nullopt;
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return pattern;
}

}  // namespace orx::platform
