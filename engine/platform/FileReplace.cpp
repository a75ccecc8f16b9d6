#include "engine/platform/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace orx::platform {

namespace {

constexpr int kMaxLinkHops = 40;

std::string ErrorText(int code) {
  return std::error_code(code, std::generic_category()).message();
}

bool Fail(std::string& error, const std::string& text) {
  error = text;
  return false;
}

bool FailErrno(std::string& error, const std::string& what) {
  return Fail(error, what + ": " + ErrorText(errno));
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool InGroup(gid_t group) {
  if (group == getegid()) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = getgroups(count, groups.data());
  for (int i = 0; i < got; ++i) {
    if (groups[static_cast<std::size_t>(i)] == group) return true;
  }
  return false;
}

bool CanGiveOwner(const struct stat& old) {
  return geteuid() == 0 || (old.st_uid == geteuid() && InGroup(old.st_gid));
}

// Follows symbolic links hop by hop, so that a link to a file not yet there resolves to the
// name the file will be created under (as a shell's redirection does).
bool FollowLinks(std::string& path, struct stat& status, bool& exists, std::string& error) {
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    if (lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) return FailErrno(error, "cannot examine '" + path + "'");
      exists = false;
      return true;
    }
    if (!S_ISLNK(status.st_mode)) {
      exists = true;
      return true;
    }
    std::array<char, 4096> buffer{};
    const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size() - 1);
    if (length < 0) return FailErrno(error, "cannot read the link '" + path + "'");
    const std::string link(buffer.data(), static_cast<std::size_t>(length));
    if (link.starts_with('/')) {
      path = link;
    } else {
      path = DirectoryOf(path).append("/").append(link);
    }
  }
  return Fail(error, "too many levels of symbolic links at '" + path + "'");
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool CopyInto(int from, int to) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(to, std::string_view(buffer.data(), static_cast<std::size_t>(got)))) return false;
  }
}

// Gives the staged file the old file's owner, group and permission bits (in this order: a change
// of owner clears set-id bits), then flushes it to disk.
bool FinishReplacement(int fd, const std::string& target, bool exists) {
  struct stat old {};
  if (exists && stat(target.c_str(), &old) == 0) {
    struct stat mine {};
    if (fstat(fd, &mine) != 0) return false;
    if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
        fchown(fd, old.st_uid, old.st_gid) != 0) {
      return false;
    }
    if (fchmod(fd, old.st_mode & 07777) != 0) return false;
  }
  return fsync(fd) == 0;
}

}  // namespace

bool ResolveWriteTarget(const std::string& path, const WriteOptions& options, WriteTarget& target,
                        std::string& error) {
  if (path.empty()) return Fail(error, "no file name given");
  target = WriteTarget{};
  if (path == "-" && options.allowStandardOutput) {
    target.path = path;
    target.kind = WriteTargetKind::StandardOutput;
    return true;
  }
  std::string resolved = path;
  struct stat status {};
  bool exists = false;
  if (!FollowLinks(resolved, status, exists, error)) return false;
  target.path = resolved;
  if (!exists) {
    struct stat directory {};
    if (stat(DirectoryOf(resolved).c_str(), &directory) != 0 || !S_ISDIR(directory.st_mode)) {
      return Fail(error, "the directory of '" + resolved + "' does not exist");
    }
    target.kind = WriteTargetKind::Missing;
    return true;
  }
  if (S_ISDIR(status.st_mode)) return Fail(error, "'" + resolved + "' is a directory");
  target.kind = S_ISREG(status.st_mode) ? WriteTargetKind::Regular : WriteTargetKind::Special;
  target.ownerKept = target.kind != WriteTargetKind::Regular || CanGiveOwner(status);
  return true;
}

StagedFile::~StagedFile() {
  Discard();
}

bool StagedFile::Prepare(const std::string& path, const WriteOptions& options, std::string& error) {
  Discard();
  if (!ResolveWriteTarget(path, options, m_target, error)) return false;
  if (!m_target.ownerKept && !options.allowOwnerChange) {
    return Fail(error, "'" + m_target.path +
                           "' belongs to another user or group, which a replacement cannot keep");
  }
  const bool beside =
      m_target.kind == WriteTargetKind::Regular || m_target.kind == WriteTargetKind::Missing;
  std::error_code ignored;
  std::string pattern = (beside ? DirectoryOf(m_target.path)
                                : std::filesystem::temp_directory_path(ignored).string()) +
                        "/.orx-write-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    return FailErrno(error, "cannot write into the directory of '" + m_target.path + "'");
  }
  m_directory = pattern;
  const std::string name = FileNameOf(m_target.path);
  m_stagedPath = m_directory + "/" + (name.empty() || name == "-" ? "output" : name);
  return true;
}

bool StagedFile::Publish(std::string& error) {
  if (m_stagedPath.empty()) return Fail(error, "nothing to write");
  const int staged = open(m_stagedPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (staged < 0)
    return FailErrno(error, "cannot read what was written for '" + m_target.path + "'");
  bool ok = false;
  if (m_target.kind == WriteTargetKind::Regular || m_target.kind == WriteTargetKind::Missing) {
    ok = FinishReplacement(staged, m_target.path, m_target.kind == WriteTargetKind::Regular);
    if (ok) ok = rename(m_stagedPath.c_str(), m_target.path.c_str()) == 0;
  } else if (m_target.kind == WriteTargetKind::StandardOutput) {
    ok = CopyInto(staged, STDOUT_FILENO);
  } else {
    // Opened without O_CREAT or O_TRUNC: whatever stands there is written, never replaced.
    const int out = open(m_target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ok = out >= 0 && CopyInto(staged, out);
    const int savedErrno = errno;
    if (out >= 0 && close(out) != 0) ok = false;
    if (!ok && savedErrno != 0) errno = savedErrno;
  }
  const int savedErrno = errno;
  close(staged);
  errno = savedErrno;
  if (!ok) return FailErrno(error, "cannot write '" + m_target.path + "'");
  Discard();
  return true;
}

void StagedFile::Discard() {
  if (!m_stagedPath.empty()) unlink(m_stagedPath.c_str());
  if (!m_directory.empty()) rmdir(m_directory.c_str());
  m_stagedPath.clear();
  m_directory.clear();
}

bool WriteUserFile(const std::string& path, std::string_view content, const WriteOptions& options,
                   std::string& error) {
  StagedFile staged;
  if (!staged.Prepare(path, options, error)) return false;
  const int fd = open(staged.Path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return FailErrno(error, "cannot write into the directory of '" + path + "'");
  const bool written = WriteAll(fd, content);
  const int savedErrno = errno;
  if (close(fd) != 0 || !written) {
    if (!written) errno = savedErrno;
    return FailErrno(error, "cannot write '" + staged.Target().path + "'");
  }
  return staged.Publish(error);
}

bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& error) {
  return WriteUserFile(path, content, WriteOptions{}, error);
}

}  // namespace orx::platform
