#pragma once

#include <cstdint>
#include <shared_mutex>
#include <string>

#include "engine/platform/ReadOnlyFileMapping.h"

// Read access to one log file through a read-only mapping of the whole file, remapped at every
// poll so that growth is seen. Entries keep only offsets into it; their texts are copied out on
// demand. A file that shrinks, is truncated, replaced or deleted underneath never crashes a
// reader: copies beyond what the file still holds fail instead (see ReadOnlyFileMapping).
//
// Thread-safe: copies run side by side (the window thread's texts need not wait for a reader's
// copy); mapping excludes them, through the adapter's lock.
class CCFileReadAdapterMMF {
 public:
  explicit CCFileReadAdapterMMF(std::string path);

  // Maps the file's current content; the size becomes the file's size. False, with nothing
  // mapped, when the file cannot be opened or mapped.
  bool Map();
  // Drops the mapping: texts read "<read-error>" from then on.
  void Unmap();
  // Keeps the current mapping for good: later Map calls do nothing. For the content of a file
  // that was replaced or shrank, so that entries read from it keep their texts where possible.
  void Freeze();
  bool IsMapped() const;
  // Bytes mapped at the last Map.
  std::uint64_t Size() const;
  const std::string& Path() const { return m_path; }

  // Copies count bytes at offset into destination; false when they are not (or no longer)
  // readable.
  bool CopyOut(std::uint64_t offset, std::size_t count, void* destination) const;
  // The text of an entry: length bytes at offset; "<read-error>" when nothing is mapped and ""
  // when the bytes cannot be read.
  std::string Text(std::uint64_t offset, std::uint16_t length) const;
  // Appends the same text to out; false (nothing appended) when it cannot be read.
  bool AppendText(std::uint64_t offset, std::uint16_t length, std::string& out) const;

  // The file's size on disk now, without mapping it; -1 when it cannot be read.
  std::int64_t SizeOnDisk() const;

 private:
  mutable std::shared_mutex m_lock;
  const std::string m_path;
  orx::platform::ReadOnlyFileMapping m_mapping;
  bool m_frozen = false;
};
