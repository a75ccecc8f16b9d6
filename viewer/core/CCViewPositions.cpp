#include "viewer/core/CCViewPositions.h"

std::int64_t CCViewPositions::Find(std::uint32_t index) const {
  if (index < m_leading) return index;
  std::uint32_t low = 0;
  std::uint32_t high = m_listed.Size();
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (m_listed[middle] < index) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == m_listed.Size() || m_listed[low] != index) return -1;
  return static_cast<std::int64_t>(m_leading) + low;
}

void CCViewPositions::Append(std::span<const std::uint32_t> indices) {
  // Once an index is missing, no later one can continue the leading run.
  while (!indices.empty() && indices.front() == m_leading) {
    ++m_leading;
    indices = indices.subspan(1);
  }
  m_listed.Append(indices);
}

void CCViewPositions::Clear() {
  m_leading = 0;
  m_listed.Clear();
}

void CCViewPositions::ClearKeepingMemory() {
  m_leading = 0;
  m_listed.ClearKeepingMemory();
}
