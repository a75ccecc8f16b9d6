#include "engine/runtime/CCAutoLock.h"

#include "engine/base/HotPath.h"

ORX_HOT_PATH CCGlobalAutoLocker::CCGlobalAutoLocker() : CCAutoLock(EngineLock()) {}

ORX_HOT_PATH CCLock& CCGlobalAutoLocker::EngineLock() {
  // Never destroyed: the library object is torn down during static destruction and may still
  // send through this lock then.
  static CCLock* const lock = new CCLock;
  return *lock;
}
