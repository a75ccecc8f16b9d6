#pragma once

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>

#include "engine/platform/ReadOnlyFileMapping.h"
#include "viewer/core/CCLogEntryRecord.h"

// Read access to one log file through a read-only mapping of the whole file. The file is opened
// once, at the first Map, and remapped from that descriptor at every poll, so that growth is seen
// and a file renamed or deleted meanwhile stays readable: the data is always that of the file
// opened, never of another file put at its path later (ReplacedOnDisk tells the reader of one).
// Entries keep only offsets into it; their texts are copied out on demand, after a check that the
// record in front of the text is still the entry's own (level, time and size): a file rewritten
// in place shows "<read-error>" rather than another record's bytes. A file that shrinks
// underneath never crashes a reader: copies beyond what the file still holds fail instead.
//
// Thread-safe: copies run side by side (the window thread's texts need not wait for a reader's
// copy); mapping excludes them, through the adapter's lock.
class CCFileReadAdapterMMF {
 public:
  explicit CCFileReadAdapterMMF(std::string path);

  // Opens the file at the path (the first time) and maps the opened file's current content; the
  // size becomes the file's size. False when the file cannot be opened or mapped (the earlier
  // mapping is then gone too).
  bool Map();
  // Keeps the current mapping for good and lets the descriptor go: later Map calls do nothing.
  // For a file that was replaced, or cut in place to readable bytes (the bytes from there on
  // are no longer read), so that entries read from it keep their texts.
  void Freeze(std::uint64_t readable = UINT64_MAX);
  // Lets the content go for good (texts read "<read-error>" from then on): for a file rewritten
  // in place, whose mapping no longer shows what its entries were read from.
  void Drop();
  // Copies the mapped bytes into memory and drops the mapping (frozen from then on): for the
  // oldest files of a document, whose number of mappings is bounded.
  void CopyIntoMemory();
  // True while there is content to read (mapped, or copied into memory).
  bool IsMapped() const;
  // Bytes mapped at the last Map.
  std::uint64_t Size() const;
  const std::string& Path() const { return m_path; }
  // True when the path now names another file than the one opened (replaced, or deleted and
  // created again). False before the file was opened and once frozen.
  bool ReplacedOnDisk() const;
  // True when path names the file opened (under any name).
  bool IsFileAt(const std::string& path) const;
  // True when device and inode are the opened file's.
  bool IsFile(std::uint64_t device, std::uint64_t inode) const;

  // Copies count bytes at offset into destination; false when they are not (or no longer)
  // readable.
  bool CopyOut(std::uint64_t offset, std::size_t count, void* destination) const;
  // The text of an entry: "<read-error>" when nothing is readable or the record in front of the
  // text is no longer the entry's, "" when the bytes cannot be read.
  std::string Text(const CCLogEntryRecord& record) const;
  // Appends the same text to out; false (nothing appended) when it cannot be read. Sets foreign
  // (when given) when the record in front of the text is no longer the entry's.
  bool AppendText(const CCLogEntryRecord& record, std::string& out, bool* foreign = nullptr) const;

  // The opened file's size now (the path's before it was opened); -1 when it cannot be read.
  std::int64_t SizeOnDisk() const;

 private:
  bool IsMappedLocked() const;

  mutable std::shared_mutex m_lock;
  const std::string m_path;
  orx::platform::ReadOnlyFileMapping m_mapping;
  std::unique_ptr<char[]> m_copy;  // the content, once copied into memory
  std::uint64_t m_copySize = 0;
  std::uint64_t m_readable = UINT64_MAX;  // bytes from here on are not read
  bool m_frozen = false;
};
