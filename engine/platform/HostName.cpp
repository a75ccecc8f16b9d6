/*
 * Reads the host name, keeping the buffer's last byte as terminator.
 */
#include "engine/platform/HostName.h"

#include <unistd.h>

#include <climits>

namespace orx::platform {

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace orx::platform
