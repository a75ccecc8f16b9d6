#pragma once

namespace orx::platform {

// Names the calling thread for debuggers and ps/top; the kernel keeps the first 15 bytes.
void SetCurrentThreadName(const char* name);

}  // namespace orx::platform
