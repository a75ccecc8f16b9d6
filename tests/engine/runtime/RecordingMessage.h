#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/runtime/CCMessage.h"

// Where test messages record what happened to them.
struct MessageLog {
  std::mutex mutex;
  std::vector<int> executed;  // ids in execution order
  std::atomic<int> deleted{0};

  std::vector<int> Executed() {
    std::lock_guard guard(mutex);
    return executed;
  }
};

// A message that records its id when executed and counts its deletion.
class RecordingMessage : public CCMessage {
 public:
  RecordingMessage(CCModule* target, CCMessagePriority priority, int id, MessageLog& log)
      : CCMessage(target, priority), m_id(id), m_log(log) {}
  ~RecordingMessage() override { ++m_log.deleted; }

  void Execute() override {
    std::lock_guard guard(m_log.mutex);
    m_log.executed.push_back(m_id);
  }

 private:
  int m_id;
  MessageLog& m_log;
};
