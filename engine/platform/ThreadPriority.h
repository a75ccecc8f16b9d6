#pragma once

namespace orx::platform {

// The seven scheduling levels of the engine's 0..100 priority scale.
enum class ThreadPriorityLevel {
  Idle,
  Lowest,
  BelowNormal,
  Normal,
  AboveNormal,
  Highest,
  TimeCritical,
};

// Maps a value of the 0..100 scale to its level: 100 time-critical; 81..99 and anything above
// 100 highest; 61..80 above normal; 41..60 normal; 21..40 below normal; 1..20 lowest; 0 idle;
// negative values normal.
ThreadPriorityLevel PriorityLevelForPercent(int percent);

// The value of the 0..100 scale that stands for a level: 0, 10, 30, 50, 70, 90, 100.
int PercentForPriorityLevel(ThreadPriorityLevel level);

// The kernel's id of the calling thread (what setpriority() addresses per thread).
int CurrentKernelThreadId();

// Applies a level as the nice value of one thread, best effort: raising a thread above normal
// needs the privilege to lower nice values, which an ordinary process lacks. Returns whether the
// kernel accepted it.
bool ApplyPriorityLevel(int kernelThreadId, ThreadPriorityLevel level);

}  // namespace orx::platform
