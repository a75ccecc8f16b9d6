/*
 * Gets a chunk from mapped pages or from the heap and reports through mapped which of the two it
 * was, so that Release can give it back the same way.
 */
#include "viewer/core/CCChunkedArray.h"

#include <cstdlib>
#include <new>

#include "engine/platform/PageMemory.h"

void* CCChunkMemory::Allocate(std::size_t bytes, bool first, bool& mapped) {
  mapped = false;
  // A size that is no multiple of a large page, or a mapping that fails, ends at malloc below.
  if (!first && bytes % orx::platform::kLargePageBytes == 0) {
    if (void* memory = orx::platform::MapPresentPages(bytes)) {
      mapped = true;
      return memory;
    }
  }
  void* memory = std::malloc(bytes);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void CCChunkMemory::Release(void* memory, std::size_t bytes, bool mapped) {
  if (mapped) {
    orx::platform::UnmapPages(memory, bytes);
  } else {
    std::free(memory);
  }
}
