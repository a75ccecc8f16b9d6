/*
 * Translates between a percent scale, named levels and Linux nice values, and applies a level to a
 * thread by its kernel id.
 */
#include "engine/platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orx::platform {

// The tests run in ascending order, each relying on those before it. 100 is picked out just before
// the end, so 81..99 and values above 100 share the last return.
ThreadPriorityLevel PriorityLevelForPercent(int percent) {
  if (percent < 0) return ThreadPriorityLevel::Normal;
  if (percent == 0) return ThreadPriorityLevel::Idle;
  if (percent <= 20) return ThreadPriorityLevel::Lowest;
  if (percent <= 40) return ThreadPriorityLevel::BelowNormal;
  if (percent <= 60) return ThreadPriorityLevel::Normal;
  if (percent <= 80) return ThreadPriorityLevel::AboveNormal;
  if (percent == 100) return ThreadPriorityLevel::TimeCritical;
  return ThreadPriorityLevel::Highest;
}

// Each result maps back to the same level through PriorityLevelForPercent: 30 lies in 21..40 and
// gives BelowNormal again.
int PercentForPriorityLevel(ThreadPriorityLevel level) {
  switch (level) {
    case ThreadPriorityLevel::Idle:
      return 0;
    case ThreadPriorityLevel::Lowest:
      return 10;
    case ThreadPriorityLevel::BelowNormal:
      return 30;
    case ThreadPriorityLevel::Normal:
      return 50;
    case ThreadPriorityLevel::AboveNormal:
      return 70;
    case ThreadPriorityLevel::Highest:
      return 90;
    case ThreadPriorityLevel::TimeCritical:
      return 100;
  }
  return 50;
}

namespace {

// Nice values run the other way: 19 yields the most to other threads, -20 the least.
int NiceValueFor(ThreadPriorityLevel level) {
  switch (level) {
    case ThreadPriorityLevel::Idle:
      return 19;
    case ThreadPriorityLevel::Lowest:
      return 10;
    case ThreadPriorityLevel::BelowNormal:
      return 5;
    case ThreadPriorityLevel::Normal:
      return 0;
    case ThreadPriorityLevel::AboveNormal:
      return -5;
    case ThreadPriorityLevel::Highest:
      return -10;
    case ThreadPriorityLevel::TimeCritical:
      return -20;
  }
  return 0;
}

}  // namespace

// This differs from the pthread_t of pthread_self(), which setpriority does not accept.
int CurrentKernelThreadId() {
  return static_cast<int>(syscall(SYS_gettid));
}

bool ApplyPriorityLevel(int kernelThreadId, ThreadPriorityLevel level) {
  // On Linux the nice value is a property of each thread, addressed by its kernel id.
  return setpriority(PRIO_PROCESS, static_cast<id_t>(kernelThreadId), NiceValueFor(level)) == 0;
}

}  // namespace orx::platform
