#pragma once

#include <string>
#include <string_view>

namespace orx::platform {

// Every write to a path a user named goes through here, so that a save or an export never
// damages what stands at that path:
// - a symbolic link is followed (through every hop) and its final target is written; the link
//   stays a link;
// - an existing regular file, and a missing one, is replaced atomically: the bytes go to a new
//   file in the target's own directory, which is flushed and renamed over the target, so readers
//   see the old or the new file and a failed write leaves the old one intact; the replacement
//   gets the old file's owner, group and permission bits (a new file: 0666 less the umask);
// - a FIFO, a character or block device or any other non-regular file is written directly
//   (opened for writing, never truncated, removed or replaced), so /dev/null stays a device and
//   a FIFO a FIFO;
// - a directory is refused;
// - "-" is standard output where the caller allows it (`WriteOptions::allowStandardOutput`),
//   else an ordinary file name.

struct WriteOptions {
  bool allowStandardOutput = false;
  // An existing file whose owner or group this process cannot give to a replacement (not root,
  // and owned by another user or a group this user is not in) is refused unless this is set;
  // callers ask the user first (`WriteTarget::ownerKept`).
  bool allowOwnerChange = false;
};

enum class WriteTargetKind { Missing, Regular, Special, StandardOutput };

// What a write to a user-named path would do.
struct WriteTarget {
  std::string path;  // the path written: symbolic links resolved; "-" for standard output
  WriteTargetKind kind = WriteTargetKind::Missing;
  // False when a replacement of the existing regular file cannot keep its owner and group.
  bool ownerKept = true;
};

// Resolves `path` as the rules above say. False with `error` for a directory, a link loop, a
// missing directory, or a path that cannot be examined. Thread-safe.
bool ResolveWriteTarget(const std::string& path, const WriteOptions& options, WriteTarget& target,
                        std::string& error);

// Writes `content` to `path` by the rules above; false with `error` when nothing could be
// written (a regular file is then as it was). Thread-safe for different paths.
bool WriteUserFile(const std::string& path, std::string_view content, const WriteOptions& options,
                   std::string& error);

// WriteUserFile with the default options (no standard output, owner kept or refused).
bool ReplaceFileContent(const std::string& path, std::string_view content, std::string& error);

// For writers that create their file by name themselves (an export through a log file adapter):
// Prepare gives a fresh path, with the target's file name, in a private directory (beside the
// target for a regular or missing one, so that Publish is a rename; else in the temporary
// directory); the writer creates and fills the file there; Publish then moves it over the target
// (or copies it into a special file or standard output) by the rules above. Whatever was not
// published is removed on destruction. Not thread-safe; one object per write.
class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  // False with `error` when the target is refused or no staging directory could be made.
  bool Prepare(const std::string& path, const WriteOptions& options, std::string& error);
  // Where the writer creates the content; "" before a successful Prepare.
  const std::string& Path() const { return m_stagedPath; }
  const WriteTarget& Target() const { return m_target; }
  // False with `error` when the content could not be published; the target is then as it was
  // (a special file may have received part of it).
  bool Publish(std::string& error);

 private:
  void Discard();

  WriteTarget m_target;
  std::string m_directory;
  std::string m_stagedPath;
};

}  // namespace orx::platform
