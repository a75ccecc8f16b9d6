#include "viewer/core/CCViewPositions.h"

#include <algorithm>
#include <bit>

namespace {

// The bit number of the rank-th set bit of word (rank below its set bits).
unsigned SelectBit(std::uint64_t word, std::uint32_t rank) {
  for (; rank > 0; --rank) word &= word - 1;
  return static_cast<unsigned>(std::countr_zero(word));
}

}  // namespace

std::uint32_t CCViewPositions::WordOfRank(std::uint32_t& rank) const {
  // The last block with no more marks before it than rank holds the mark.
  const auto block = static_cast<std::uint32_t>(
      std::upper_bound(m_before.begin(), m_before.end(), rank) - m_before.begin() - 1);
  rank -= m_before[block];
  std::uint32_t word = block * kBlockWords;
  for (;; ++word) {
    const auto marks = static_cast<std::uint32_t>(std::popcount(m_words[word]));
    if (rank < marks) return word;
    rank -= marks;
  }
}

std::uint32_t CCViewPositions::At(std::uint32_t position) const {
  if (position < m_leading) return position;
  std::uint32_t rank = position - m_leading;
  const std::uint32_t word = WordOfRank(rank);
  return m_leading + word * 64 + SelectBit(m_words[word], rank);
}

void CCViewPositions::Collect(std::uint32_t first, std::size_t count,
                              std::vector<std::uint32_t>& out) const {
  const std::uint32_t end =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(Count(), std::uint64_t{first} + count));
  std::uint32_t position = first;
  for (; position < end && position < m_leading; ++position) out.push_back(position);
  if (position >= end) return;
  // From the word holding the first mark wanted, walk the marks onwards.
  std::uint32_t rank = position - m_leading;
  std::uint32_t word = WordOfRank(rank);
  std::uint64_t marks = m_words[word] & (~std::uint64_t{0} << SelectBit(m_words[word], rank));
  while (position < end) {
    while (marks == 0) marks = m_words[++word];
    out.push_back(m_leading + word * 64 + static_cast<std::uint32_t>(std::countr_zero(marks)));
    marks &= marks - 1;
    ++position;
  }
}

std::int64_t CCViewPositions::Find(std::uint32_t index) const {
  if (index < m_leading) return index;
  const std::uint32_t bit = index - m_leading;
  const std::uint32_t word = bit / 64;
  if (word >= m_words.size()) return -1;
  const std::uint64_t mark = std::uint64_t{1} << (bit % 64);
  if ((m_words[word] & mark) == 0) return -1;
  std::uint32_t rank = m_before[word / kBlockWords];
  for (std::uint32_t w = word / kBlockWords * kBlockWords; w < word; ++w) {
    rank += static_cast<std::uint32_t>(std::popcount(m_words[w]));
  }
  rank += static_cast<std::uint32_t>(std::popcount(m_words[word] & (mark - 1)));
  return std::int64_t{m_leading} + rank;
}

void CCViewPositions::Append(std::span<const std::uint32_t> indices) {
  // Once an index is missing, no later one can continue the leading run.
  if (m_marked == 0) {
    while (!indices.empty() && indices.front() == m_leading) {
      ++m_leading;
      indices = indices.subspan(1);
    }
  }
  for (const std::uint32_t index : indices) {
    const std::uint32_t bit = index - m_leading;
    while (m_words.size() <= bit / 64) {
      // Indices ascend: every mark so far lies in the blocks before a new one.
      if (m_words.size() % kBlockWords == 0) m_before.push_back(m_marked);
      m_words.push_back(0);
    }
    m_words[bit / 64] |= std::uint64_t{1} << (bit % 64);
    ++m_marked;
  }
}

void CCViewPositions::Clear() {
  m_leading = 0;
  m_marked = 0;
  std::vector<std::uint64_t>().swap(m_words);
  std::vector<std::uint32_t>().swap(m_before);
}

void CCViewPositions::ClearKeepingMemory() {
  m_leading = 0;
  m_marked = 0;
  m_words.clear();
  m_before.clear();
}
