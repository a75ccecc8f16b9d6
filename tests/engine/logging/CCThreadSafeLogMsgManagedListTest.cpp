#include <gtest/gtest.h>

#include <atomic>
#include <string>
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

}  // namespace
