#pragma once

#include <cstdint>
#include <span>

#include "viewer/core/CCChunkedArray.h"

// The positions of a view port: the store's entry indices it shows, ascending, at positions 0,
// 1, 2, ... A leading run of positions that hold their own index (a view port that has shown
// every entry so far, as one without criteria does) takes no memory; the positions after it take
// four bytes each, in chunks of 2 MiB. Not thread-safe: the view port guards it.
class CCViewPositions {
 public:
  std::uint32_t Count() const { return m_leading + m_listed.Size(); }
  // The entry index at position (below Count).
  std::uint32_t At(std::uint32_t position) const {
    return position < m_leading ? position : m_listed[position - m_leading];
  }
  // The position of the entry index; -1 when it is not shown.
  std::int64_t Find(std::uint32_t index) const;
  // Appends entry indices, ascending and above every index held.
  void Append(std::span<const std::uint32_t> indices);
  void Clear();
  // Forgets every position but keeps the memory of the listed ones for the next appends.
  void ClearKeepingMemory();

 private:
  std::uint32_t m_leading = 0;  // positions 0 .. m_leading - 1 hold their own index
  CCChunkedArray<std::uint32_t, 19> m_listed;
};
