#include <map>
#include <vector>

#include "support/ScopedTimeZone.h"
#include "tests/viewer/KlfBuilder.h"
#include "tests/viewer/StoreFixture.h"
#include "viewer/core/CCLogEntryStore.h"
#include "viewer/core/CCLogFilter.h"

namespace {

using ::testing::ElementsAre;

class ViewPortTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    // Levels 1, 2, 4, 6 and 8 at the times 10:00:00 to 10:00:04 UTC of 1 March 2024.
    KlfBuilder builder;
    const char* texts[] = {"info", "warning", "error", "warning and error", "alarm"};
    const int levels[] = {1, 2, 4, 6, 8};
    for (int i = 0; i < 5; ++i) builder.Record(levels[i], kBase + i, 1, 3, texts[i]);
    const std::string path = m_dir.Write("view.klf", builder.bytes);
    m_store.OpenLogFile(path.c_str());
    m_store.PollFiles();
  }
  static constexpr std::int64_t kBase = 1709287200;
  ScopedTimeZone m_zone{"UTC"};
};

TEST_F(ViewPortTest, LevelMaskWithAndWithoutExact) {
  View().SetLevelFilter(6, false);
  EXPECT_THAT(Texts(), ElementsAre("warning", "error", "warning and error"));
  View().SetLevelFilter(6, true);
  EXPECT_THAT(Texts(), ElementsAre("warning and error"));
}

TEST_F(ViewPortTest, TimeBoundsNeedAllSixFields) {
  EXPECT_TRUE(View().SetBeginTime("1.3.2024 10:00:01"));
  EXPECT_TRUE(View().SetEndTime("01.03.2024 10:00:03"));
  EXPECT_THAT(Texts(), ElementsAre("warning", "error", "warning and error"));
  EXPECT_FALSE(View().SetBeginTime("1.3.2024 10:00"));
  EXPECT_EQ(View().GetCount(), 3);
  EXPECT_TRUE(View().SetBeginTime(nullptr));
  EXPECT_THAT(Texts(), ElementsAre("info", "warning", "error", "warning and error"));
}

TEST_F(ViewPortTest, AssignedFilterAndNewBatchesAndFindEntry) {
  CCLogFilterString filter("error");
  View().SetFilter(&filter);
  EXPECT_THAT(Texts(), ElementsAre("error", "warning and error"));
  // A batch read later extends the view with what passes.
  Append(m_store.Files().front()->Path(),
         KlfBuilder::RecordBytes(1, kBase + 9, 1, 3, "late error") +
             KlfBuilder::RecordBytes(1, kBase + 9, 1, 3, "late"));
  m_store.PollFiles();
  EXPECT_THAT(Texts(), ElementsAre("error", "warning and error", "late error"));
  // Another view port's handle on the same entry is found; one it does not show is not.
  CCViewPort& all = static_cast<CCViewPort&>(*m_store.GetViewPort(m_store.CreateViewPort(nullptr)));
  OrxLogMsg lateError = all.GetEntry(5);
  OrxLogMsg late = all.GetEntry(6);
  EXPECT_EQ(View().FindEntry(lateError), 2);
  EXPECT_EQ(View().FindEntry(late), -1);
  EXPECT_TRUE(View().GetEntry(3).IsNullLogMsg());
  View().SetFilter(nullptr);
  EXPECT_EQ(View().GetCount(), 7);
}

// Records are copied for a run of positions, as far as there are positions.
TEST_F(ViewPortTest, CopiesTheRecordsOfShownEntries) {
  View().SetLevelFilter(6, false);  // entries 1, 2 and 3
  std::vector<CCLogEntryRecord> records(3);
  EXPECT_EQ(View().CopyRecords(1, records), 2);
  EXPECT_EQ(records[0].level, 4);
  EXPECT_EQ(records[0].time, kBase + 2);
  EXPECT_EQ(records[1].level, 6);
  EXPECT_EQ(records[1].moduleIndex, 1);
  EXPECT_EQ(records[1].caseIndex, 3);
  std::string text;
  EXPECT_TRUE(m_store.AppendEntryText(records[1], text));
  EXPECT_EQ(text, "warning and error");
  EXPECT_EQ(View().CopyRecords(0, std::span(records).first(1)), 1);
  EXPECT_EQ(records[0].level, 2);
  EXPECT_EQ(View().CopyRecords(3, records), 0);
  EXPECT_EQ(View().CopyRecords(-1, records), 0);
}

// A store that records the last position each view port announces.
class AnnouncingStore : public CCLogStore {
 public:
  AnnouncingStore() : CCLogStore(0, nullptr, false) {}
  void OnViewPortAppended(CCViewPort& viewPort, int lastPosition) override {
    announced[viewPort.GetId()].push_back(lastPosition);
  }
  std::map<int, std::vector<int>> announced;
};

// A long read hands its entries over in several batches (and into more than one of the store's
// chunks); every view port hears of all it gained, also one whose entries all came early.
TEST(ViewPortAnnouncementTest, ALongReadAnnouncesEveryGainedPosition) {
  constexpr int kRecords = 300000;
  KlfBuilder builder;
  for (int i = 0; i < kRecords; ++i) builder.Record(i == 3 ? 8 : 1, i, 1, 3, "x");
  const TempDir dir;
  AnnouncingStore store;
  const int all = store.CreateViewPort(nullptr);
  const int alarms = store.CreateViewPort(nullptr);
  store.GetViewPort(alarms)->SetLevelFilter(8, true);
  store.OpenLogFile(dir.Write("long.klf", builder.bytes).c_str());
  store.PollFiles();
  ASSERT_EQ(store.GetViewPort(all)->GetCount(), kRecords);
  ASSERT_FALSE(store.announced[all].empty());
  EXPECT_EQ(store.announced[all].back(), kRecords - 1);
  EXPECT_THAT(store.announced[alarms], ElementsAre(0));
  CCLogEntryRecord last;
  ASSERT_TRUE(store.GetEntryRecord(kRecords - 1, last));
  EXPECT_EQ(last.time, static_cast<std::uint32_t>(kRecords - 1));
}

}  // namespace
