#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The positions of a view port: the store's entry indices it shows, ascending, at positions 0,
// 1, 2, ... A leading run of positions that hold their own index (a view port that has shown
// every entry so far, as one without criteria does) takes no memory; after it, one bit per entry
// index marks the shown ones, with a count per block of 512 bits to find a position: about a
// seventh of a byte per entry however many are shown, so a rebuild writes little memory and
// touches few fresh pages. Not thread-safe: the view port guards it.
class CCViewPositions {
 public:
  std::uint32_t Count() const { return m_leading + m_marked; }
  // The entry index at position (below Count).
  std::uint32_t At(std::uint32_t position) const;
  // The entry indices at positions first, first + 1, ... (at most count of them) into out.
  void Collect(std::uint32_t first, std::size_t count, std::vector<std::uint32_t>& out) const;
  // The position of the entry index; -1 when it is not shown.
  std::int64_t Find(std::uint32_t index) const;
  // Appends entry indices, ascending and above every index held.
  void Append(std::span<const std::uint32_t> indices);
  void Clear();
  // Forgets every position but keeps the memory for the next appends.
  void ClearKeepingMemory();

 private:
  static constexpr std::uint32_t kBlockWords = 8;

  // The word holding the mark of the rank-th marked index, and the rank within that word.
  std::uint32_t WordOfRank(std::uint32_t& rank) const;

  std::uint32_t m_leading = 0;  // positions 0 .. m_leading - 1 hold their own index
  std::uint32_t m_marked = 0;   // positions after the leading run
  // Bit b of word w marks index m_leading + 64 * w + b (the leading run ends before any mark).
  std::vector<std::uint64_t> m_words;
  // Per block of kBlockWords words: the marks in the blocks before it.
  std::vector<std::uint32_t> m_before;
};
