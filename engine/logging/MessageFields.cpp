/*
 * Builds a message's module name, case name and text in one growing buffer. The constructor lays
 * down both names and an empty text, Append extends the text, and both call Grow before writing,
 * so m_used stays below m_capacity.
 */
#include "engine/logging/MessageFields.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "engine/base/HotPath.h"
#include "engine/logging/MessageArena.h"

namespace {

// The most a message's buffer holds: its sizes are kept in 32 bits.
constexpr std::size_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();

}  // namespace

ORX_HOT_PATH MessageFields::MessageFields(const char* module, const char* logCase)
    : m_data(m_inline), m_used(0), m_capacity(kInlineBytes), m_caseAt(0), m_textAt(0) {
  const std::size_t moduleBytes = std::strlen(module) + 1;
  const std::size_t caseBytes = std::strlen(logCase) + 1;
  Grow(moduleBytes + caseBytes);
  std::memcpy(m_data, module, moduleBytes);
  std::memcpy(m_data + moduleBytes, logCase, caseBytes);
  m_caseAt = static_cast<std::uint32_t>(moduleBytes);
  m_textAt = static_cast<std::uint32_t>(moduleBytes + caseBytes);
  m_used = m_textAt;
  m_data[m_used] = '\0';
}

ORX_HOT_PATH MessageFields::~MessageFields() {
  if (m_data != m_inline) MessageArena::Free(m_data);
}

ORX_HOT_PATH void MessageFields::Append(const char* bytes, std::size_t length) {
  Grow(length);
  std::memcpy(m_data + m_used, bytes, length);
  m_used += static_cast<std::uint32_t>(length);
  m_data[m_used] = '\0';
}

ORX_HOT_PATH void MessageFields::Grow(std::size_t more) {
  // Cannot wrap, as m_used is below m_capacity; the 1 is the closing NUL. With 100 of 128 bytes
  // used, 27 more still fit.
  if (more <= m_capacity - m_used - 1) return;
  if (more > kMaxBytes - m_used - 1) throw std::bad_alloc();
  const std::size_t needed = m_used + more + 1;
  // Doubling keeps repeated appends cheap; 100 used plus 300 more needs 401, which beats 256. The
  // check above keeps needed within kMaxBytes, as clamp requires.
  const std::size_t capacity =
      std::clamp<std::size_t>(2 * std::size_t{m_capacity}, needed, kMaxBytes);
  char* data = static_cast<char*>(MessageArena::Allocate(capacity));
  std::memcpy(data, m_data, m_used);
  if (m_data != m_inline) MessageArena::Free(m_data);
  m_data = data;
  m_capacity = static_cast<std::uint32_t>(capacity);
}
