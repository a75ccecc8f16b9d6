#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/logging/CCThreadSafeLogMsgManagedList.h"

namespace {

std::atomic<int> g_alive{0};

// A log message that counts its holders for real and its own instances.
class CountedLog : public CCBaseLog {
 public:
  explicit CountedLog(std::string text) : m_text(std::move(text)) { ++g_alive; }
  ~CountedLog() override { --g_alive; }
  void AddRef() override { ++m_count; }
  int Release() override { return --m_count; }
  int GetRefCount() override { return m_count; }
  const char* GetText() override { return m_text.c_str(); }
  bool Send() override { return false; }

 private:
  std::atomic<int> m_count{0};
  std::string m_text;
};

std::vector<std::string> Texts(const std::vector<PendingLogMsg>& entries) {
  std::vector<std::string> texts;
  for (const PendingLogMsg& entry : entries) texts.push_back(entry.Message().GetText());
  return texts;
}

void Push(CCThreadSafeLogMsgManagedList& list, const std::string& text) {
  list.PushBack(*new CountedLog(text));
}

// The channel's thread takes chunks; what it does not write goes back ahead of later messages,
// taken messages count as pending until written, and every message is let go exactly once.
TEST(PendingList, ChunksKeepOrderCountAndOwnership) {
  {
    CCThreadSafeLogMsgManagedList list;
    for (const char* text : {"1", "2", "3", "4", "5"}) Push(list, text);
    std::vector<PendingLogMsg> chunk;
    ASSERT_EQ(list.TakeFront(chunk, 3), 3u);
    EXPECT_EQ(Texts(chunk), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(list.Count(), 5u);
    list.MarkWritten(1);
    EXPECT_EQ(list.Count(), 4u);
    Push(list, "6");
    list.ReturnFront(std::span(chunk).subspan(1));
    chunk.erase(chunk.begin() + 1, chunk.end());
    EXPECT_EQ(list.Count(), 5u);
    // A written message whose file failed goes back in front of the returned ones.
    list.PutBackFront(chunk);
    chunk.clear();
    EXPECT_EQ(list.Count(), 6u);
    ASSERT_EQ(list.TakeFront(chunk, 100), 6u);
    EXPECT_EQ(Texts(chunk), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    list.MarkWritten(6);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.TakeFront(chunk, 100), 0u);
    chunk.erase(chunk.begin(), chunk.begin() + 2);
    EXPECT_EQ(g_alive.load(), 4);
    // The remaining ones go with the chunk and with the list.
    Push(list, "7");
  }
  EXPECT_EQ(g_alive.load(), 0);
}

// Pushes "t:i" for i = 0..count-1 from each of threads threads at once.
void PushFromThreads(CCThreadSafeLogMsgManagedList& list, int threads, int count) {
  std::vector<std::thread> senders;
  for (int t = 0; t < threads; ++t) {
    senders.emplace_back([&list, t, count] {
      for (int i = 0; i < count; ++i) Push(list, std::to_string(t) + ":" + std::to_string(i));
    });
  }
  for (std::thread& sender : senders) sender.join();
}

// Senders of several threads fill the list far past its ring while nobody takes, and one of
// them drops the oldest meanwhile: every push is counted, each sender's order is kept, and the
// drop takes the oldest of all that were pushed before it.
TEST(PendingList, ConcurrentPushesPastTheRingKeepCountAndEachSendersOrder) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 6000;
  {
    CCThreadSafeLogMsgManagedList list;
    PushFromThreads(list, kThreads, kPerThread);
    EXPECT_EQ(list.Count(), std::size_t{kThreads} * kPerThread);
    EXPECT_EQ(list.PushBackDroppingOldest(*new CountedLog("last"), 10), kThreads * kPerThread - 9u);
    std::vector<PendingLogMsg> chunk;
    ASSERT_EQ(list.TakeFront(chunk, 100), 10u);
    EXPECT_EQ(Texts(chunk).back(), "last");
  }
  EXPECT_EQ(g_alive.load(), 0);
  {
    CCThreadSafeLogMsgManagedList list;
    PushFromThreads(list, kThreads, kPerThread);
    std::vector<PendingLogMsg> all;
    while (list.TakeFront(all, 1000) > 0) {
    }
    ASSERT_EQ(all.size(), std::size_t{kThreads} * kPerThread);
    std::vector<int> next(kThreads, 0);
    for (const std::string& text : Texts(all)) {
      const int t = text[0] - '0';
      EXPECT_EQ(text.substr(2), std::to_string(next[t]));
      ++next[t];
    }
  }
  EXPECT_EQ(g_alive.load(), 0);
}

}  // namespace
