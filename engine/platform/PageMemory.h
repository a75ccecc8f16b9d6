#pragma once

#include <cstddef>

namespace orx::platform {

// The size of the pages MapPresentPages asks the system for where it can.
inline constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

// Private anonymous memory, aligned on kLargePageBytes and already written once, so that the
// caller's first writes find their pages in place. The range asks for transparent huge pages:
// with them, the whole range costs one fault at mapping time and few address-cache entries
// afterwards, where small pages cost a fault each at first write (dear on virtual machines)
// and an address-cache miss each whenever a thread comes back from sleep. Without huge pages,
// each small page is written once. Returns null when the memory cannot be had. bytes should be a
// multiple of kLargePageBytes.
void* MapPresentPages(std::size_t bytes);
// Returns memory from MapPresentPages (the same size) to the system.
void UnmapPages(void* address, std::size_t bytes);

}  // namespace orx::platform
