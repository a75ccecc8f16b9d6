#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/logging/CCLogAdapter.h"

// Test double of a channel output: records every message it is asked to write, per channel
// name, and can be slowed down or made to fail. Registered as the destination "RECORD".
struct RecordedMessage {
  std::string module;
  std::string logCase;
  std::string text;
  std::int16_t level;
  std::int64_t time;
};

// What one channel's recording adapter wrote, and how it should behave. Shared between the
// test's thread and the channel's thread.
class RecordingSink {
 public:
  std::vector<RecordedMessage> Messages() const;
  std::vector<std::string> Texts() const;
  std::size_t Count() const;
  // Waits (at most timeoutMs) until at least count messages were written.
  bool WaitForCount(std::size_t count, int timeoutMs) const;

  // Every WriteMessage sleeps this long first.
  void SetDelayMs(int ms) { m_delayMs = ms; }
  // While set, WriteMessage fails.
  void SetFailing(bool failing) { m_failing = failing; }
  // While set, Open fails with the given reason.
  void SetOpenFailure(const std::string& reason);
  // While set, every Open runs this first, on the opening thread.
  void SetOnOpen(std::function<void()> onOpen);

  int OpenCount() const { return m_openCount; }
  int WriteBatchCount() const { return m_batches; }

 private:
  friend class RecordingLogAdapter;
  void Record(RecordedMessage message);

  mutable std::mutex m_lock;
  mutable std::condition_variable m_written;
  std::vector<RecordedMessage> m_messages;
  std::string m_openFailure;
  std::function<void()> m_onOpen;
  std::atomic<int> m_delayMs{0};
  std::atomic<bool> m_failing{false};
  std::atomic<int> m_openCount{0};
  std::atomic<int> m_batches{0};
};

class RecordingLogAdapter : public CCLogAdapter {
 public:
  using CCLogAdapter::CCLogAdapter;

  bool Open(std::int16_t& errorCode, std::string& errorText) override;
  void WritePending() override;
  bool WriteMessage(CCBaseLog& message) override;

  // The sink of a channel (created on first use; lives for the whole test program).
  static RecordingSink& Sink(const std::string& channelName);
  // Forgets every sink's messages and settings.
  static void ResetAll();
  // Adds "RECORD" to the destination table.
  static void RegisterDestination();
};
