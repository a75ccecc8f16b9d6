#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orx::platform {

// A whole file mapped read-only, for readers of files that another process may still be writing.
//
// Mapped bytes are only ever touched through CopyOut, which checks the range against the mapped
// length and survives a file that shrank, was truncated or replaced in place underneath the
// mapping: pages beyond the new end then read as a failed copy instead of raising SIGBUS. A file
// renamed or deleted while mapped keeps its old content until the next Map.
//
// Not thread-safe: the owner serialises Map, Unmap and CopyOut (they may run on different
// threads). CopyOut may run concurrently in several threads only while no Map or Unmap runs.
class ReadOnlyFileMapping {
 public:
  ReadOnlyFileMapping() = default;
  ReadOnlyFileMapping(const ReadOnlyFileMapping&) = delete;
  ReadOnlyFileMapping& operator=(const ReadOnlyFileMapping&) = delete;
  ~ReadOnlyFileMapping();

  // Opens the file at path and maps it whole (an empty file maps nothing and succeeds). Replaces
  // any earlier mapping. False, with nothing mapped, when the file cannot be opened or mapped.
  bool Map(const std::string& path);
  // Drops the mapping.
  void Unmap();
  bool IsMapped() const { return m_mapped; }
  // Bytes mapped at the last Map.
  std::uint64_t Size() const { return m_size; }

  // Copies count bytes at offset into destination. False when the range lies outside the mapping
  // or the file no longer holds it (destination is then partly written).
  bool CopyOut(std::uint64_t offset, std::size_t count, void* destination) const;

  // The size of the file at path as the file system reports it now; -1 when it cannot be read.
  static std::int64_t SizeOnDisk(const std::string& path);

 private:
  const char* m_base = nullptr;
  std::uint64_t m_size = 0;
  bool m_mapped = false;
};

}  // namespace orx::platform
