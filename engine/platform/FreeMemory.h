#pragma once

namespace orx::platform {

// Hands the heap's free memory back to the system where the allocator keeps it (after a burst of
// many small allocations, such as an export's handles, has been freed). Thread-safe; costs a
// walk over the heap, so call it after large frees only.
void ReturnFreeMemory();

}  // namespace orx::platform
