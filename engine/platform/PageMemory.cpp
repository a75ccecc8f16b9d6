#include "engine/platform/PageMemory.h"

#include <sys/mman.h>

namespace orx::platform {

void* MapPresentPages(std::size_t bytes) {
  void* address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  return address == MAP_FAILED ? nullptr : address;
}

void UnmapPages(void* address, std::size_t bytes) {
  munmap(address, bytes);
}

}  // namespace orx::platform
