/*
 * Keeps one check for the process behind a mutex; SendWaitMayGoOn copies it out and asks it.
 */
#include "engine/logging/SendWaitCheck.h"

#include <mutex>

namespace {

struct InstalledCheck {
  std::mutex lock;
  SendWaitCheckFunction check = nullptr;
  void* context = nullptr;
};

// Never destroyed: senders may still wait while static destructors run.
InstalledCheck& Installed() {
  static auto* installed = new InstalledCheck;
  return *installed;
}

}  // namespace

void SetSendWaitCheck(SendWaitCheckFunction check, void* context) {
  InstalledCheck& installed = Installed();
  std::lock_guard<std::mutex> guard(installed.lock);
  installed.check = check;
  installed.context = context;
}

bool SendWaitMayGoOn() {
  InstalledCheck& installed = Installed();
  SendWaitCheckFunction check = nullptr;
  void* context = nullptr;
  {
    // Function and context are copied as a pair and called after unlocking, so a check may itself
    // call SetSendWaitCheck. A replaced check may still be running.
    std::lock_guard<std::mutex> guard(installed.lock);
    check = installed.check;
    context = installed.context;
  }
  return check == nullptr || check(context);
}
