/*
 * Cuts files through truncate, turning down negative sizes before the system call.
 */
#include "engine/platform/FileTruncate.h"

#include <unistd.h>

namespace orx::platform {

bool TruncateFile(const std::string& path, std::int64_t size) {
  return size >= 0 && truncate(path.c_str(), static_cast<off_t>(size)) == 0;
}

}  // namespace orx::platform
