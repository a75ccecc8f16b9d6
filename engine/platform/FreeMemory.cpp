#include "engine/platform/FreeMemory.h"

#include <malloc.h>

namespace orx::platform {

void ReturnFreeMemory() {
  malloc_trim(0);
}

}  // namespace orx::platform
