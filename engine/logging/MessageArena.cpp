#include "engine/logging/MessageArena.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>

#include "engine/base/HotPath.h"
#include "engine/platform/PageMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORX_ARENA_USES_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORX_ARENA_USES_HEAP 1
#endif
#endif

#if defined(ORX_ARENA_USES_HEAP)

void* MessageArena::Allocate(std::size_t bytes) {
  return ::operator new(bytes);
}

void MessageArena::Free(void* block) noexcept {
  ::operator delete(block);
}

void MessageArena::HoldForFork() {}
void MessageArena::ReleaseAfterFork() {}

#else

namespace {

constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;
// Chunks are mapped, and given back to the system, a slab (one large page) at a time: each
// mapping or unmapping is a system call, and giving memory back makes every core flush its
// address cache.
constexpr std::size_t kChunksPerSlab = orx::platform::kLargePageBytes / kChunkBytes;
// Spare chunks kept at least; slabs whose chunks are all spare beyond these are given back.
constexpr std::size_t kMaxSpareChunks = 256;
constexpr std::size_t kAlignment = alignof(std::max_align_t);
constexpr std::size_t kLineBytes = 64;

struct Slab {
  void* base;
  std::size_t spareChunks;
};

// While a thread carves from a chunk, nothing counts its blocks: the carving thread and the
// threads that free them would otherwise pass the count's cache line back and forth for every
// message. The balance starts at kOpenBalance and every freed block takes one off; when the
// thread moves on, it takes off kOpenBalance less the blocks it carved. The balance then reaches
// 0 exactly when the last block is free, whichever comes last.
constexpr std::int64_t kOpenBalance = std::int64_t{1} << 62;

// On a cache line of its own, apart from the blocks that follow.
struct alignas(64) Chunk {
  explicit Chunk(Slab* owner) : slab(owner) {}
  std::atomic<std::int64_t> balance{kOpenBalance};
  Slab* const slab;
};

// Precedes every block: the chunk it was carved from, or null for a block from the heap, and the
// bytes carved for it, header included.
struct alignas(kAlignment) BlockHeader {
  Chunk* chunk;
  std::size_t bytes;
};

constexpr std::size_t kFirstBlock = (sizeof(Chunk) + kAlignment - 1) / kAlignment * kAlignment;
// Blocks larger than this come from the heap, so that a chunk always holds several blocks.
constexpr std::size_t kMaxCarved = kChunkBytes / 8;

class SpareChunks {
 public:
  static SpareChunks& Instance() {
    // Never destroyed: threads may free messages while the process's statics are torn down.
    static SpareChunks* const spares = new SpareChunks;
    return *spares;
  }

  Chunk* Take() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_spares.empty()) MapSlab();
    // Oldest spare first: a chunk the channel's thread has just emptied is still in that
    // thread's processor cache, and carving from it at once would pull every line across.
    const Spare spare = m_spares.front();
    m_spares.pop_front();
    --spare.slab->spareChunks;
    return new (spare.memory) Chunk(spare.slab);
  }

  void Hold() { m_lock.lock(); }
  void Unhold() { m_lock.unlock(); }

  void Give(Chunk* chunk) {
    Slab* slab = chunk->slab;
    chunk->~Chunk();
    std::lock_guard<std::mutex> guard(m_lock);
    m_spares.push_back({chunk, slab});
    if (++slab->spareChunks == kChunksPerSlab && m_spares.size() > kMaxSpareChunks) {
      UnmapSlab(slab);
    }
  }

 private:
  struct Spare {
    void* memory;
    Slab* slab;
  };

  void MapSlab() {
    void* base = orx::platform::MapPresentPages(kChunkBytes * kChunksPerSlab);
    if (base == nullptr) throw std::bad_alloc();
    auto* slab = new Slab{base, kChunksPerSlab};
    for (std::size_t i = kChunksPerSlab; i-- > 0;) {
      m_spares.push_back({static_cast<char*>(base) + i * kChunkBytes, slab});
    }
  }

  void UnmapSlab(Slab* slab) {
    std::erase_if(m_spares, [slab](const Spare& spare) { return spare.slab == slab; });
    orx::platform::UnmapPages(slab->base, kChunkBytes * kChunksPerSlab);
    delete slab;
  }

  std::mutex m_lock;
  std::deque<Spare> m_spares;
};

ORX_HOT_PATH void Release(Chunk* chunk, std::int64_t amount) {
  // Whoever settles the balance hands the chunk back; acq_rel orders every use of its blocks
  // before that.
  if (chunk->balance.fetch_sub(amount, std::memory_order_acq_rel) == amount) {
    SpareChunks::Instance().Give(chunk);
  }
}

// Writes one byte in every cache line a carved block reaches into, so that the freeing thread's
// processor holds each line alone. The freeing thread has mostly only read the block (the
// channel's thread, writing the message out). A line that both processors hold for reading makes
// the thread that carves it again wait, at its first write, until the other copy is dropped: a
// wait the processor cannot start ahead of time. A line held by one processor moves over whole
// and is fetched ahead while the carving thread works through the chunk. The block is still the
// freeing thread's: its count has not been given back to the chunk yet.
ORX_HOT_PATH void TakeLines(BlockHeader* header) {
  auto* const bytes = reinterpret_cast<volatile char*>(header);
  const auto first = reinterpret_cast<std::uintptr_t>(header);
  for (std::uintptr_t at = first; at < first + header->bytes;
       at = (at / kLineBytes + 1) * kLineBytes) {
    bytes[at - first] = 0;
  }
}

// The chunk the calling thread carves from.
class ThreadChunk {
 public:
  ~ThreadChunk() { Retire(); }

  ORX_HOT_PATH void* Carve(std::size_t bytes) {
    if (m_chunk == nullptr || bytes > static_cast<std::size_t>(m_end - m_next)) Renew();
    auto* header = reinterpret_cast<BlockHeader*>(m_next);
    m_next += bytes;
    ++m_carved;
    header->chunk = m_chunk;
    header->bytes = bytes;
    return header + 1;
  }

 private:
  void Renew() {
    Chunk* fresh = SpareChunks::Instance().Take();
    Retire();
    m_chunk = fresh;
    m_carved = 0;
    m_next = reinterpret_cast<char*>(fresh) + kFirstBlock;
    m_end = reinterpret_cast<char*>(fresh) + kChunkBytes;
  }

  void Retire() {
    if (m_chunk != nullptr) Release(m_chunk, kOpenBalance - m_carved);
    m_chunk = nullptr;
  }

  Chunk* m_chunk = nullptr;
  std::int64_t m_carved = 0;
  char* m_next = nullptr;
  char* m_end = nullptr;
};

thread_local ThreadChunk t_chunk;

std::size_t BlockBytes(std::size_t bytes) {
  return (sizeof(BlockHeader) + bytes + kAlignment - 1) / kAlignment * kAlignment;
}

}  // namespace

ORX_HOT_PATH void* MessageArena::Allocate(std::size_t bytes) {
  const std::size_t blockBytes = BlockBytes(bytes);
  if (blockBytes > kMaxCarved) {
    auto* header = static_cast<BlockHeader*>(::operator new(blockBytes));
    header->chunk = nullptr;
    return header + 1;
  }
  return t_chunk.Carve(blockBytes);
}

ORX_HOT_PATH void MessageArena::Free(void* block) noexcept {
  if (block == nullptr) return;
  BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
  if (header->chunk == nullptr) {
    ::operator delete(header);
    return;
  }
  Chunk* chunk = header->chunk;
  TakeLines(header);
  Release(chunk, 1);
}

void MessageArena::HoldForFork() {
  SpareChunks::Instance().Hold();
}

void MessageArena::ReleaseAfterFork() {
  SpareChunks::Instance().Unhold();
}

#endif
