#include "engine/runtime/CCAutoLock.h"

CCGlobalAutoLocker::CCGlobalAutoLocker() : CCAutoLock(EngineLock()) {}

CCLock& CCGlobalAutoLocker::EngineLock() {
  // Never destroyed: the library object is torn down during static destruction and may still
  // send through this lock then.
  static CCLock* const lock = new CCLock;
  return *lock;
}
