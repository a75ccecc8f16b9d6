#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

// Memory for the chunks of CCChunkedArray. The first chunk of an array takes pages only as it
// fills (most arrays stay small); later ones come whole, on huge pages where the system has them,
// as a page fault for every 4 KiB costs more than the work that fills them. Throws std::bad_alloc.
struct CCChunkMemory {
  static void* Allocate(std::size_t bytes, bool first, bool& mapped);
  static void Release(void* memory, std::size_t bytes, bool mapped);
};

// A sequence of trivially copyable items indexed 0, 1, 2, ... (32-bit) and kept in chunks of
// 2^kChunkBits items that never move: appending copies nothing already there, and memory comes a
// chunk at a time. Not thread-safe: the owner guards it.
template <typename Item, unsigned kChunkBits>
class CCChunkedArray {
 public:
  static_assert(std::is_trivially_copyable_v<Item>);
  static constexpr std::uint32_t kChunkItems = 1u << kChunkBits;

  std::uint32_t Size() const { return m_size; }
  const Item& operator[](std::uint32_t index) const {
    return m_chunks[index >> kChunkBits][index & (kChunkItems - 1)];
  }

  // Appends items after the last; the caller keeps the total within 32 bits.
  void Append(std::span<const Item> items) {
    while (!items.empty()) {
      const std::uint32_t inChunk = m_size & (kChunkItems - 1);
      if (inChunk == 0) AddChunk();
      const std::size_t count = std::min<std::size_t>(items.size(), kChunkItems - inChunk);
      std::copy_n(items.begin(), count, m_chunks.back().get() + inChunk);
      m_size += static_cast<std::uint32_t>(count);
      items = items.subspan(count);
    }
  }

  // Lets every item and chunk go.
  void Clear() {
    m_chunks.clear();
    m_size = 0;
  }

  // Calls visit(index of the first item, items) for the items of every chunk in order.
  template <typename Visit>
  void ForEachChunk(Visit&& visit) const {
    for (std::uint32_t first = 0; first < m_size; first += kChunkItems) {
      visit(first, std::span<const Item>(m_chunks[first >> kChunkBits].get(),
                                         std::min(kChunkItems, m_size - first)));
    }
  }

 private:
  static constexpr std::size_t kChunkBytes = sizeof(Item) * kChunkItems;
  struct Release {
    bool mapped = false;
    void operator()(Item* items) const { CCChunkMemory::Release(items, kChunkBytes, mapped); }
  };
  using Chunk = std::unique_ptr<Item[], Release>;

  void AddChunk() {
    bool mapped = false;
    void* memory = CCChunkMemory::Allocate(kChunkBytes, m_chunks.empty(), mapped);
    m_chunks.push_back(Chunk(static_cast<Item*>(memory), Release{mapped}));
  }

  std::vector<Chunk> m_chunks;
  std::uint32_t m_size = 0;
};
