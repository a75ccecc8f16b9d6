#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orx::platform {

// A whole file mapped read-only, for readers of files that another process may still be writing.
//
// The file is opened once (Open) and mapped, at every Map, from that descriptor: a file renamed or
// deleted after Open keeps being read, and another file put at its path is never mapped in its
// place (StateOfPath tells the caller that the path now names another file). The descriptor can
// be closed once the file is done (CloseDescriptor): the mapping alone keeps the content readable.
//
// Mapped bytes are only ever touched through CopyOut, which checks the range against the mapped
// length and survives a file that shrank or was truncated underneath the mapping: pages beyond the
// new end then read as a failed copy instead of raising SIGBUS.
//
// Not thread-safe: the owner serialises Open, Map, Unmap, CloseDescriptor and CopyOut (they may
// run on different threads). CopyOut may run concurrently in several threads only while no other
// operation runs.
class ReadOnlyFileMapping {
 public:
  // What a path names compared with the opened file.
  enum class PathState { kSameFile, kNoFile, kOtherFile };

  ReadOnlyFileMapping() = default;
  ReadOnlyFileMapping(const ReadOnlyFileMapping&) = delete;
  ReadOnlyFileMapping& operator=(const ReadOnlyFileMapping&) = delete;
  // Unmaps and closes the descriptor.
  ~ReadOnlyFileMapping();

  // Opens the regular file at path and keeps its descriptor and identity (device, inode); closes
  // and unmaps an earlier one. False, with nothing open, when it cannot be opened or is no
  // regular file.
  bool Open(const std::string& path);
  // Maps the opened file whole at its current size (an empty file maps nothing and succeeds),
  // replacing the earlier mapping. False, with nothing mapped, when nothing is open or the file
  // cannot be mapped.
  bool Map();
  // Drops the mapping (the descriptor stays open).
  void Unmap();
  // Closes the descriptor; the mapping stays. Map fails from then on.
  void CloseDescriptor();
  bool IsOpen() const { return m_descriptor >= 0; }
  bool IsMapped() const { return m_mapped; }
  // Bytes mapped at the last Map.
  std::uint64_t Size() const { return m_size; }
  // The opened file's size now (through the descriptor); -1 when nothing is open.
  std::int64_t CurrentSize() const;
  // Whether path names the opened file now, no file, or another file (a file replaced, or
  // deleted and created again). kOtherFile too when nothing was ever opened and a file is there.
  PathState StateOfPath(const std::string& path) const;
  // Whether device and inode are the opened file's.
  bool IsFile(std::uint64_t device, std::uint64_t inode) const {
    return m_opened && device == m_device && inode == m_inode;
  }

  // Copies count bytes at offset into destination. False when the range lies outside the mapping
  // or the file no longer holds it (destination is then partly written).
  bool CopyOut(std::uint64_t offset, std::size_t count, void* destination) const;

  // The size of the file at path as the file system reports it now; -1 when it cannot be read.
  static std::int64_t SizeOnDisk(const std::string& path);

 private:
  const char* m_base = nullptr;
  std::uint64_t m_size = 0;
  bool m_mapped = false;
  bool m_opened = false;  // an identity was recorded
  int m_descriptor = -1;
  std::uint64_t m_device = 0;
  std::uint64_t m_inode = 0;
};

}  // namespace orx::platform
