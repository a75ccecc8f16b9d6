/*
 * Asks getpid for the pid and returns it as int.
 */
#include "engine/platform/ProcessId.h"

#include <unistd.h>

namespace orx::platform {

int CurrentProcessId() {
  return static_cast<int>(::getpid());
}

}  // namespace orx::platform
