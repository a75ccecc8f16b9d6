/*
 * Cuts overlong names after scanning at most 1025 bytes; a cut result lives in the caller's
 * storage.
 */
#include "engine/logging/NameLimit.h"

#include <cstring>

#include "engine/base/HotPath.h"

ORX_HOT_PATH const char* BoundedName(const char* name, std::string& storage) {
  if (name == nullptr || strnlen(name, kMaxNameLength + 1) <= kMaxNameLength) return name;
  storage.assign(name, kMaxNameLength);
  return storage.c_str();
}
