#pragma once

#include <cstddef>

namespace orx::platform {

// Private anonymous memory whose pages are all made present by the one call that maps it.
// Touching fresh pages one by one costs a page fault each, which on virtual machines is far
// dearer than having the kernel fill a whole range at once. Returns null when the memory cannot
// be had. bytes should be a multiple of the page size.
void* MapPresentPages(std::size_t bytes);
// Returns memory from MapPresentPages (the same size) to the system.
void UnmapPages(void* address, std::size_t bytes);

}  // namespace orx::platform
