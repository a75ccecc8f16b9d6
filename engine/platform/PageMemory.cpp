#include "engine/platform/PageMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace orx::platform {
namespace {

void UnmapRange(char* begin, char* end) {
  if (end > begin) munmap(begin, static_cast<std::size_t>(end - begin));
}

}  // namespace

void* MapPresentPages(std::size_t bytes) {
  // Mapped with a large page to spare, so that an aligned range fits; the rest goes back.
  const std::size_t mapped = bytes + kLargePageBytes;
  void* address = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED) return nullptr;
  char* start = static_cast<char*>(address);
  const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(start) % kLargePageBytes;
  char* memory = start + (misalignment == 0 ? 0 : kLargePageBytes - misalignment);
  UnmapRange(start, memory);
  UnmapRange(memory + bytes, start + mapped);

  // Only a hint: where huge pages are off, the range keeps small pages.
  madvise(memory, bytes, MADV_HUGEPAGE);
  const auto pageBytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  for (std::size_t offset = 0; offset < bytes; offset += pageBytes) {
    static_cast<volatile char*>(memory)[offset] = 0;
  }
  return memory;
}

void UnmapPages(void* address, std::size_t bytes) {
  munmap(address, bytes);
}

}  // namespace orx::platform
