#pragma once

class CCBaseLog;

// A place a log message can be addressed to: a channel's logging module, as messages and
// forwarding channels see it. Keeps messages free of the channel machinery behind it.
//
// All operations may be called from any thread.
class CCLogTarget {
 public:
  // Offers a new message of these names (already cut to the longest name kept): false when the
  // target takes no such message now.
  virtual bool Offer(const char* moduleName, const char* caseName) = 0;
  // Takes a sent message; the target keeps a holder count of its own while it needs it.
  virtual void AppendSent(CCBaseLog& message) = 0;
  // The target's channel name; valid as long as the target.
  virtual const char* TargetName() const = 0;

 protected:
  CCLogTarget() = default;
  CCLogTarget(const CCLogTarget&) = default;
  CCLogTarget& operator=(const CCLogTarget&) = default;
  // Targets are never deleted through this interface.
  ~CCLogTarget() = default;
};
