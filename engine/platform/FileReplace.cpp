/*
 * Writes the new content to a temporary file and renames it over the target once the data is on
 * disk. Any failure after the temporary file is created removes it again.
 */
#include "engine/platform/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace orx::platform {

namespace {

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t written = write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A name beside `path` that no other writer in this or another process uses at the same time.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

std::string ErrorText(int code) {
  return std::error_code(code, std::generic_category()).message();
}

}  // namespace

bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& error) {
  std::string temp = TemporaryName(path);
  // O_EXCL makes a leftover file of the same name an error instead of writing into it.
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = ErrorText(errno);
    return false;
  }
  struct stat old {};
  // The mode is copied only when an old file exists, and before the rename, so the new file never
  // appears under path with other permissions.
  bool ok = (stat(path.c_str(), &old) != 0 || fchmod(fd, old.st_mode & 07777) == 0) &&
            WriteAll(fd, content) && fsync(fd) == 0;
  // close and unlink may change errno, so the first failure is saved for the message.
  int savedErrno = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  if (ok && rename(temp.c_str(), path.c_str()) == 0) return true;
  if (ok) savedErrno = errno;
  unlink(temp.c_str());
  error = ErrorText(savedErrno);
  return false;
}

}  // namespace orx::platform
