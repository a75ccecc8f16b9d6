#pragma once

#include <cstdint>
#include <string>

namespace orx::platform {

// Cuts a file to size bytes (truncate(2)); a file that is open elsewhere keeps its descriptors
// and their positions. False when the file cannot be truncated.
bool TruncateFile(const std::string& path, std::int64_t size);

}  // namespace orx::platform
