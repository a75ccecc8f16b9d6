/*
 * Checks how entries of several view ports are merged by time into runs, each naming a source, its
 * first position and a count. Source writes records to a file, polls them into a store of its own
 * and exposes the view port that Merge reads.
 */
#include "tests/viewer/KlfBuilder.h"
#include "tests/viewer/StoreFixture.h"
#include "viewer/core/CCMergedTimeline.h"

namespace {

using ::testing::ElementsAre;
using TimelineRun = CCMergedTimeline::Run;

// A store polled by the test holding one file of records (level, time).
struct Source {
  CCLogStore store{0, nullptr, false};
  CCViewPort* view = nullptr;

  Source(const TempDir& dir, const std::string& name,
         std::vector<std::pair<std::int16_t, std::int64_t>> records) {
    KlfBuilder builder;
    for (const auto& [level, time] : records) builder.Record(level, time, 1, 3, "x");
    const std::string path = dir.Write(name, builder.bytes);
    // The view port belongs to the store, so a Source has to live as long as its view is used.
    view = static_cast<CCViewPort*>(store.GetViewPort(store.CreateViewPort(nullptr)));
    store.OpenLogFile(path.c_str());
    store.PollFiles();
  }
};

TEST(MergedTimelineTest, RunsFollowTheTimesAndKeepTheSourceOrderAtEqualTimes) {
  TempDir dir;
  Source client(dir, "client.klf", {{1, 10}, {1, 11}, {1, 20}, {2, 30}, {1, 31}});
  Source server(dir, "server.klf", {{1, 5}, {1, 11}, {1, 12}, {1, 40}});
  Source empty(dir, "empty.klf", {});
  std::vector<CCViewPort*> views{client.view, server.view, empty.view};
  // Both have an entry at time 11: the client comes first in views, so its 10 and 11 form one run
  // before the server's 11 and 12. The empty source gives no run.
  EXPECT_THAT(CCMergedTimeline::Merge(views),
              ElementsAre(TimelineRun{1, 0, 1}, TimelineRun{0, 0, 2}, TimelineRun{1, 1, 2},
                          TimelineRun{0, 2, 3}, TimelineRun{1, 3, 1}));
  // Only what the view ports show: warnings of the client, all of the server.
  client.view->SetLevelFilter(2, false);
  // Positions count shown entries: the client's only warning, time 30, is now at position 0,
  // between the server's 12 and 40.
  EXPECT_THAT(CCMergedTimeline::Merge(views),
              ElementsAre(TimelineRun{1, 0, 3}, TimelineRun{0, 0, 1}, TimelineRun{1, 3, 1}));
  EXPECT_TRUE(CCMergedTimeline::Merge({}).empty());
}

// More entries than one batch of a view port, alternating between two sources in pairs.
TEST(MergedTimelineTest, LongInterleavedSourcesGiveOneRunPerChange) {
  TempDir dir;
  std::vector<std::pair<std::int16_t, std::int64_t>> even;
  std::vector<std::pair<std::int16_t, std::int64_t>> odd;
  constexpr int kPairs = 5000;
  for (int pair = 0; pair < kPairs; ++pair) {
    auto& records = pair % 2 == 0 ? even : odd;
    records.push_back({1, pair});
    records.push_back({1, pair});
  }
  Source first(dir, "a.klf", even);
  Source second(dir, "b.klf", odd);
  std::vector<CCViewPort*> views{first.view, second.view};
  const std::vector<TimelineRun> runs = CCMergedTimeline::Merge(views);
  // Fatal on a mismatch, since the loop below indexes runs up to kPairs.
  ASSERT_EQ(runs.size(), static_cast<std::size_t>(kPairs));
  for (int pair = 0; pair < kPairs; ++pair) {
    // Integer division gives the position within the source: pair 5 is the third pair of the
    // second source, so it starts at 5 / 2 * 2 = 4.
    EXPECT_EQ(runs[pair], (TimelineRun{static_cast<std::uint32_t>(pair % 2), pair / 2 * 2, 2}))
        << pair;
  }
}

}  // namespace
