#pragma once

#include <cstddef>

// Memory for log messages and their texts.
//
// Each thread carves the blocks it allocates, one after another, from a chunk of its own; a
// chunk goes back to a shared stock of spare chunks when every block carved from it has been
// freed, on whatever thread. Messages are freed roughly in the order they were made (the
// channel writes them oldest first), so chunks empty quickly, and the spares are used again
// without touching fresh pages: allocating costs a pointer bump and no lock, freeing one atomic
// decrement. Chunks come with their pages present, in huge pages where the system offers them
// (orx::platform::MapPresentPages).
//
// A block kept for long keeps its whole chunk (64 KiB). Large blocks come from the general heap.
// Builds with AddressSanitizer take every block from the general heap, so that the sanitizer
// sees each one.
class MessageArena {
 public:
  // A block of at least bytes, aligned for any scalar; throws std::bad_alloc when no memory.
  static void* Allocate(std::size_t bytes);
  // Frees a block from Allocate; null is ignored. Any thread.
  static void Free(void* block) noexcept;

  // Around fork(): the forking thread holds the stock of spare chunks across it, so that the
  // child does not find it locked by a thread it does not have.
  static void HoldForFork();
  static void ReleaseAfterFork();
};
