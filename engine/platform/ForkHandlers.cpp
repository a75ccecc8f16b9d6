/*
 * Registers fork handlers through pthread_atfork, whose zero result means success.
 */
#include "engine/platform/ForkHandlers.h"

#include <pthread.h>

namespace orx::platform {

bool RunAroundFork(void (*prepare)(), void (*parent)(), void (*child)()) {
  return pthread_atfork(prepare, parent, child) == 0;
}

}  // namespace orx::platform
