#include "engine/logging/MessageFields.h"

#include <cstring>

#include "engine/logging/MessageArena.h"

MessageFields::MessageFields(const char* module, const char* logCase)
    : m_data(m_inline), m_used(0), m_capacity(kInlineBytes), m_caseAt(0), m_textAt(0) {
  const std::size_t moduleBytes = std::strlen(module) + 1;
  const std::size_t caseBytes = std::strlen(logCase) + 1;
  Grow(moduleBytes + caseBytes);
  std::memcpy(m_data, module, moduleBytes);
  std::memcpy(m_data + moduleBytes, logCase, caseBytes);
  m_caseAt = moduleBytes;
  m_textAt = moduleBytes + caseBytes;
  m_used = m_textAt;
  m_data[m_used] = '\0';
}

MessageFields::~MessageFields() {
  if (m_data != m_inline) MessageArena::Free(m_data);
}

void MessageFields::Append(const char* bytes, std::size_t length) {
  Grow(length);
  std::memcpy(m_data + m_used, bytes, length);
  m_used += length;
  m_data[m_used] = '\0';
}

void MessageFields::Grow(std::size_t more) {
  const std::size_t needed = m_used + more + 1;
  if (needed <= m_capacity) return;
  const std::size_t capacity = needed > 2 * m_capacity ? needed : 2 * m_capacity;
  char* data = static_cast<char*>(MessageArena::Allocate(capacity));
  std::memcpy(data, m_data, m_used);
  if (m_data != m_inline) MessageArena::Free(m_data);
  m_data = data;
  m_capacity = capacity;
}
