/*
 * Reads the texts of log entries out of a mapped file, or out of a copy in memory that takes the
 * mapping's place. Map follows the file until Freeze, Drop or CopyIntoMemory sets m_frozen, which
 * nothing here clears; from then on the file is not mapped again. Texts pass through CopyOut,
 * which keeps to m_readable, and are checked against their entry before they are handed out.
 * Readers share the lock, while the methods that change the mapping or copy hold it alone.
 */
#include "viewer/core/CCFileReadAdapterMMF.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "engine/store/KlfEncoding.h"

namespace {

using PathState = orx::platform::ReadOnlyFileMapping::PathState;

// Low byte first: 0x34 0x12 gives 0x1234. The bytes are read as unsigned, as a signed char of 0x80
// or more would spread its sign into the high bits.
std::uint16_t LoadUInt16(const char* bytes) {
  const auto* unsignedBytes = reinterpret_cast<const unsigned char*>(bytes);
  return static_cast<std::uint16_t>(unsignedBytes[0] | (unsignedBytes[1] << 8));
}

std::uint32_t LoadUInt32(const char* bytes) {
  return static_cast<std::uint32_t>(LoadUInt16(bytes)) |
         (static_cast<std::uint32_t>(LoadUInt16(bytes + 2)) << 16);
}

// The fixed part of a record in front of its text says what the entry recorded: level, time and
// text size.
bool FixedPartMatches(const char* fixed, const CCLogEntryRecord& record) {
  // The stored text size is one more than textLength: a text of 5 bytes is stored with 6.
  return LoadUInt16(fixed) == record.level && LoadUInt32(fixed + 2) == record.time &&
         LoadUInt16(fixed + 10) == record.textLength + 1;
}

}  // namespace

CCFileReadAdapterMMF::CCFileReadAdapterMMF(std::string path) : m_path(std::move(path)) {}

bool CCFileReadAdapterMMF::Map() {
  std::unique_lock lock(m_lock);
  if (m_frozen) return IsMappedLocked();
  if (!m_mapping.IsOpen() && !m_mapping.Open(m_path)) return false;
  return m_mapping.Map();
}

// The limit can only fall: after Freeze(1000) and Freeze(800), a Freeze(900) leaves it at 800.
void CCFileReadAdapterMMF::Freeze(std::uint64_t readable) {
  std::unique_lock lock(m_lock);
  m_frozen = true;
  m_readable = std::min(m_readable, readable);
  m_mapping.CloseDescriptor();
}

void CCFileReadAdapterMMF::Drop() {
  std::unique_lock lock(m_lock);
  m_frozen = true;
  m_mapping.CloseDescriptor();
  m_mapping.Unmap();
  m_copy.reset();
  m_copySize = 0;
}

void CCFileReadAdapterMMF::CopyIntoMemory() {
  std::unique_lock lock(m_lock);
  m_frozen = true;
  // What the file holds of the mapping: a file cut since faults beyond its end.
  std::uint64_t size = std::min(m_mapping.Size(), m_readable);
  // With 4096 bytes mapped, 4000 readable and a file since cut to 3000, 3000 are copied. A
  // negative size means it is not known and changes nothing.
  if (const std::int64_t current = m_mapping.CurrentSize(); current >= 0)
    size = std::min(size, static_cast<std::uint64_t>(current));
  m_mapping.CloseDescriptor();
  // On a second call the mapping is already gone, and the copy made before stays.
  if (!m_mapping.IsMapped()) return;
  auto copy = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
  // Bytes the file no longer holds read as zeros: their entries' checks then fail.
  if (!m_mapping.CopyOut(0, static_cast<std::size_t>(size), copy.get()))
    std::memset(copy.get(), 0, static_cast<std::size_t>(size));
  m_copy = std::move(copy);
  m_copySize = size;
  m_mapping.Unmap();
}

bool CCFileReadAdapterMMF::IsMapped() const {
  std::shared_lock lock(m_lock);
  return IsMappedLocked();
}

bool CCFileReadAdapterMMF::IsMappedLocked() const {
  return m_mapping.IsMapped() || m_copy != nullptr;
}

std::uint64_t CCFileReadAdapterMMF::Size() const {
  std::shared_lock lock(m_lock);
  // This is the whole size, not cut to m_readable, so CopyOut may refuse bytes that lie below it.
  return m_copy != nullptr ? m_copySize : m_mapping.Size();
}

bool CCFileReadAdapterMMF::ReplacedOnDisk() const {
  std::shared_lock lock(m_lock);
  if (m_frozen || !m_mapping.IsOpen()) return false;
  return m_mapping.StateOfPath(m_path) == PathState::kOtherFile;
}

bool CCFileReadAdapterMMF::IsFileAt(const std::string& path) const {
  std::shared_lock lock(m_lock);
  return m_mapping.StateOfPath(path) == PathState::kSameFile;
}

bool CCFileReadAdapterMMF::IsFile(std::uint64_t device, std::uint64_t inode) const {
  std::shared_lock lock(m_lock);
  return m_mapping.IsFile(device, inode);
}

bool CCFileReadAdapterMMF::CopyOut(std::uint64_t offset, std::size_t count,
                                   void* destination) const {
  std::shared_lock lock(m_lock);
  // Written as a subtraction because offset + count could wrap around. With 100 readable, offset
  // 90 and count 20 are refused, as 20 > 10.
  if (offset > m_readable || count > m_readable - offset) return false;
  if (m_copy == nullptr) return m_mapping.CopyOut(offset, count, destination);
  if (offset > m_copySize || count > m_copySize - offset) return false;
  std::memcpy(destination, m_copy.get() + offset, count);
  return true;
}

std::string CCFileReadAdapterMMF::Text(const CCLogEntryRecord& record) const {
  std::string text;
  bool foreign = false;
  // The error text stands for bytes that belong to another record or for a file no longer mapped;
  // other failed reads give an empty text.
  if (!AppendText(record, text, &foreign) && (foreign || !IsMapped())) return "<read-error>";
  return text;
}

// One copy of the fixed part and the text together.
bool CCFileReadAdapterMMF::AppendText(const CCLogEntryRecord& record, std::string& out,
                                      bool* foreign) const {
  if (record.textLength == 0) return true;
  // A smaller offset would wrap around in the subtraction below.
  if (record.textOffset < kKlfFixedLength) return false;
  const std::size_t start = out.size();
  // The text is read in place behind what out already holds; each failure cuts out back to start,
  // so the caller's text is kept.
  out.resize(start + kKlfFixedLength + record.textLength);
  if (!CopyOut(record.textOffset - kKlfFixedLength, kKlfFixedLength + record.textLength,
               out.data() + start)) {
    out.resize(start);
    return false;
  }
  if (!FixedPartMatches(out.data() + start, record)) {
    out.resize(start);
    if (foreign != nullptr) *foreign = true;
    return false;
  }
  out.erase(start, kKlfFixedLength);
  // A text holds no NUL of its own; a damaged record may, and the text ends there.
  const std::size_t end = out.find('\0', start);
  if (end != std::string::npos) out.resize(end);
  return true;
}

std::int64_t CCFileReadAdapterMMF::SizeOnDisk() const {
  std::shared_lock lock(m_lock);
  // An open descriptor gives the current size, a frozen adapter the size of what it kept, and
  // otherwise the path is asked.
  if (m_mapping.IsOpen()) return m_mapping.CurrentSize();
  if (m_frozen) return static_cast<std::int64_t>(m_copy != nullptr ? m_copySize : m_mapping.Size());
  return orx::platform::ReadOnlyFileMapping::SizeOnDisk(m_path);
}
