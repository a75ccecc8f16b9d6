/*
 * Guards one file mapping with a shared lock: changes to the mapping take it exclusively, while
 * copies and queries share it. Texts are copied out under the lock, so callers never hold a
 * pointer into the mapping that a later Map could make invalid.
 */
#include "viewer/core/CCFileReadAdapterMMF.h"

#include <mutex>

CCFileReadAdapterMMF::CCFileReadAdapterMMF(std::string path) : m_path(std::move(path)) {}

bool CCFileReadAdapterMMF::Map() {
  std::unique_lock lock(m_lock);
  // Once frozen, the call only reports whether the kept mapping is there.
  if (m_frozen) return m_mapping.IsMapped();
  return m_mapping.Map(m_path);
}

void CCFileReadAdapterMMF::Unmap() {
  std::unique_lock lock(m_lock);
  // Works on a frozen adapter too, and is then final, because Map no longer maps anything.
  m_mapping.Unmap();
}

void CCFileReadAdapterMMF::Freeze() {
  std::unique_lock lock(m_lock);
  m_frozen = true;
}

bool CCFileReadAdapterMMF::IsMapped() const {
  std::shared_lock lock(m_lock);
  return m_mapping.IsMapped();
}

std::uint64_t CCFileReadAdapterMMF::Size() const {
  std::shared_lock lock(m_lock);
  return m_mapping.Size();
}

bool CCFileReadAdapterMMF::CopyOut(std::uint64_t offset, std::size_t count,
                                   void* destination) const {
  std::shared_lock lock(m_lock);
  return m_mapping.CopyOut(offset, count, destination);
}

std::string CCFileReadAdapterMMF::Text(std::uint64_t offset, std::uint16_t length) const {
  std::string text;
  if (!AppendText(offset, length, text) && !IsMapped()) return "<read-error>";
  return text;
}

bool CCFileReadAdapterMMF::AppendText(std::uint64_t offset, std::uint16_t length,
                                      std::string& out) const {
  // The bytes are copied straight into the enlarged string. On failure it is cut back to start, so
  // the caller's earlier text survives.
  const std::size_t start = out.size();
  out.resize(start + length);
  if (CopyOut(offset, length, out.data() + start)) {
    // A text holds no NUL of its own; a damaged record may, and the text ends there.
    const std::size_t end = out.find('\0', start);
    // With "ab" already in out and the bytes x, NUL, y copied, start is 2 and end is 3, which
    // leaves "abx".
    if (end != std::string::npos) out.resize(end);
    return true;
  }
  out.resize(start);
  return false;
}

// Needs no lock, as it reads only the constant path and not the mapping.
std::int64_t CCFileReadAdapterMMF::SizeOnDisk() const {
  return orx::platform::ReadOnlyFileMapping::SizeOnDisk(m_path);
}
