/*
 * Keeps what channels write in process-wide sinks looked up by channel name, so a test can steer
 * and read an output without holding its adapter. Open, WritePending and WriteMessage take their
 * behaviour from the sink and leave their results there, while the test changes the settings and
 * reads or waits for messages. One lock guards the table of sinks; each sink's own lock guards its
 * messages, failure reason and hook, and the counters and switches are atomics. Where both locks
 * are held, the table's comes first.
 */
#include "engine/logging/RecordingLogAdapter.h"

#include <chrono>
#include <map>
#include <thread>

#include "engine/logging/CCBaseLog.h"
#include "engine/logging/CCLogAdapterFactory.h"

namespace {

std::mutex& SinksLock() {
  static std::mutex lock;
  return lock;
}

std::map<std::string, std::unique_ptr<RecordingSink>>& Sinks() {
  static std::map<std::string, std::unique_ptr<RecordingSink>> sinks;
  return sinks;
}

}  // namespace

std::vector<RecordedMessage> RecordingSink::Messages() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_messages;
}

// Works on the copy from Messages(), which takes m_lock itself; holding that non-recursive lock
// here as well would deadlock.
std::vector<std::string> RecordingSink::Texts() const {
  std::vector<std::string> texts;
  for (const RecordedMessage& message : Messages()) texts.push_back(message.text);
  return texts;
}

std::size_t RecordingSink::Count() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_messages.size();
}

bool RecordingSink::WaitForCount(std::size_t count, int timeoutMs) const {
  std::unique_lock<std::mutex> guard(m_lock);
  // The condition is tested before the first wait, so a count already reached returns at once;
  // after a timeout the result is its last value.
  return m_written.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                            [&] { return m_messages.size() >= count; });
}

void RecordingSink::SetOpenFailure(const std::string& reason) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_openFailure = reason;
}

void RecordingSink::SetOnOpen(std::function<void()> onOpen) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_onOpen = std::move(onOpen);
}

void RecordingSink::Record(RecordedMessage message) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_messages.push_back(std::move(message));
  // Wakes all waiters, since each may be waiting for a different count.
  m_written.notify_all();
}

bool RecordingLogAdapter::Open(std::int16_t& errorCode, std::string& errorText) {
  RecordingSink& sink = Sink(GetChannelName());
  // Counted before the outcome is known, so failed opens count too.
  ++sink.m_openCount;
  std::unique_lock<std::mutex> guard(sink.m_lock);
  // The hook is copied and run unlocked, so it may call sink methods that take m_lock. The failure
  // reason is read afterwards, so a hook can still decide this very Open.
  if (std::function<void()> onOpen = sink.m_onOpen) {
    guard.unlock();
    onOpen();
    guard.lock();
  }
  if (sink.m_openFailure.empty()) {
    SetCurrentOutput(std::string("record:") + GetChannelName());
    return true;
  }
  errorCode = -1;
  errorText = sink.m_openFailure;
  return false;
}

void RecordingLogAdapter::WritePending() {
  // Counts attempts: a batch whose messages all fail still adds one.
  ++Sink(GetChannelName()).m_batches;
  WritePendingMessages();
}

bool RecordingLogAdapter::WriteMessage(CCBaseLog& message) {
  RecordingSink& sink = Sink(GetChannelName());
  if (int delay = sink.m_delayMs.load(); delay > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  }
  // Tested after the delay, so a switch flipped during the sleep already applies to this message.
  if (sink.m_failing) return false;
  sink.Record({message.GetModule(), message.GetCase(), message.GetText(), message.GetLogLevel(),
               message.GetTime()});
  return true;
}

RecordingSink& RecordingLogAdapter::Sink(const std::string& channelName) {
  std::lock_guard<std::mutex> guard(SinksLock());
  std::unique_ptr<RecordingSink>& sink = Sinks()[channelName];
  // A new name gets a null entry from the lookup above and is filled while the table is still
  // locked, so two threads cannot both create it.
  if (!sink) sink = std::make_unique<RecordingSink>();
  return *sink;
}

void RecordingLogAdapter::ResetAll() {
  std::lock_guard<std::mutex> guard(SinksLock());
  // Sinks stay allocated: a channel thread of a finished test may still hold a reference.
  for (auto& [name, sink] : Sinks()) {
    std::lock_guard<std::mutex> sinkGuard(sink->m_lock);
    sink->m_messages.clear();
    sink->m_openFailure.clear();
    sink->m_onOpen = nullptr;
    sink->m_delayMs = 0;
    sink->m_failing = false;
    sink->m_openCount = 0;
    sink->m_batches = 0;
  }
}

void RecordingLogAdapter::RegisterDestination() {
  CCLogAdapterFactory::Register("RECORD", [](const CCLogAdapterArgs& args) {
    return std::make_unique<RecordingLogAdapter>(args);
  });
}
