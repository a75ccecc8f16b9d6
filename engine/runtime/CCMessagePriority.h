#pragma once

// The priority of a queued message; lower values are served first.
enum CCMessagePriority : int {
  MsgPriorityHighest = 0,  // configuration change notifications
  MsgPriorityHigh = 1,     // wake-up markers
  MsgPriorityNormal = 2,   // reloads, timer requests, periodic writes
  MsgPriorityLow = 3,      // the final write of a closing channel
};

inline constexpr int kMsgPriorityCount = 4;
