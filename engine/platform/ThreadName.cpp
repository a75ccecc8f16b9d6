#include "engine/platform/ThreadName.h"

#include <pthread.h>

#include <string>

namespace orx::platform {

void SetCurrentThreadName(const char* name) {
  // pthread_setname_np refuses names longer than 15 bytes instead of cutting them.
  const std::string shortName = std::string(name ? name : "").substr(0, 15);
  pthread_setname_np(pthread_self(), shortName.c_str());
}

}  // namespace orx::platform
