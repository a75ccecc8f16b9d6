/*
 * Checks plain text search by itself and then a scan that runs a test over the positions of a view
 * port. The scan takes a start position, a direction, a test for entries and a callback for
 * matches, which returns false to stop. It works in slices, reports progress after them and looks
 * at a cancel flag in between. The last test scans on one thread while another changes the filter
 * the scan uses, with ChangeFilters guarding the change.
 */
#include <chrono>
#include <thread>
#include <vector>

#include "tests/viewer/KlfBuilder.h"
#include "tests/viewer/StoreFixture.h"
#include "viewer/core/CCLogFilter.h"
#include "viewer/core/CCTextSearch.h"
#include "viewer/core/CCViewPortScan.h"

namespace {

using ::testing::ElementsAre;

TEST(TextSearchTest, ExactAndCaseFoldedSubstrings) {
  struct Case {
    const char* search;
    bool matchCase;
    const char* text;
    std::size_t found;
  };
  // The expected value is a byte offset. Case folding covers ASCII letters but not the two-byte
  // pair in the sixth row, and an empty search text finds nothing.
  const Case cases[] = {
      {"Net", true, "the Net warns", 4},
      {"Net", true, "the net warns", CCTextSearch::npos},
      {"Net", false, "the nET warns", 4},
      {"NET", false, "net", 0},
      {"", false, "anything", CCTextSearch::npos},
      {"\xC3\xA4", false, "\xC3\x84", CCTextSearch::npos},
      {"long search", false, "long", CCTextSearch::npos},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CCTextSearch(c.search, c.matchCase).Find(c.text, 0), c.found) << c.search;
  }
  const CCTextSearch search("ab", false);
  EXPECT_EQ(search.Find("ab AB", 1), 3u);
  // A start beyond the end of the text is allowed and finds nothing.
  EXPECT_EQ(search.Find("ab", 3), CCTextSearch::npos);
}

// Sixty thousand entries (several slices): every seventh names "needle".
class ViewPortScanTest : public StoreFixture {
 protected:
  static constexpr int kCount = 60000;
  void SetUp() override {
    StoreFixture::SetUp();
    KlfBuilder builder;
    for (int i = 0; i < kCount; ++i) {
      // Without a filter the position equals i, so the needles lie at 0, 7, 14 and so on up to
      // 59997.
      builder.Record(1, 1709287200, 1, 3, (i % 7 == 0 ? "a needle " : "hay ") + std::to_string(i));
    }
    m_store.OpenLogFile(m_dir.Write("scan.klf", builder.bytes).c_str());
    m_store.PollFiles();
  }
  // Returns the matching positions in the order the scan meets them. The callback stores a
  // position before it compares with the limit, so the limit must be at least 1.
  std::vector<int> Scan(int from, bool forward, int limit) {
    std::vector<int> found;
    CCViewPortScan::Cancel cancel{false};
    const CCTextSearch search("NEEDLE", false);
    CCViewPortScan(m_store, View())
        .Run(
            from, forward, [&](const CCLogFilterEntry& entry) { return search.Matches(entry); },
            [&](int position) {
              found.push_back(position);
              return static_cast<int>(found.size()) < limit;
            },
            cancel);
    return found;
  }
};

TEST_F(ViewPortScanTest, FindsForwardBackwardAndAll) {
  ASSERT_EQ(View().GetCount(), kCount);
  EXPECT_THAT(Scan(1, true, 2), ElementsAre(7, 14));
  EXPECT_THAT(Scan(kCount - 1, false, 2), ElementsAre(59997, 59990));
  // Backwards from beyond the end starts at the last position.
  EXPECT_THAT(Scan(kCount + 5, false, 1), ElementsAre(59997));
  EXPECT_THAT(Scan(6, false, 5), ElementsAre(0));
  // Rounds 60000 / 7 up, which gives 8572 needles, position 0 included.
  EXPECT_EQ(Scan(0, true, kCount).size(), static_cast<std::size_t>((kCount + 6) / 7));
  EXPECT_TRUE(Scan(kCount, true, 1).empty());
}

TEST_F(ViewPortScanTest, CancelStopsBetweenSlicesAndProgressCounts) {
  CCViewPortScan::Cancel cancel{false};
  std::vector<int> progress;
  int matches = 0;
  const bool completed = CCViewPortScan(m_store, View())
                             .Run(
                                 0, true, [](const CCLogFilterEntry&) { return true; },
                                 [&](int) {
                                   ++matches;
                                   return true;
                                 },
                                 cancel,
                                 [&](int tested) {
                                   progress.push_back(tested);
                                   // Set after the second slice of 4096, so the third does not
                                   // start: 8192 matches, two progress calls and a result of
                                   // false.
                                   if (tested >= 8192) cancel = true;
                                 });
  EXPECT_FALSE(completed);
  EXPECT_EQ(matches, 8192);
  EXPECT_THAT(progress, ElementsAre(4096, 8192));
}

TEST_F(ViewPortScanTest, FilterOfTheSetIsTestedWhileTheSetChanges) {
  // One thread renames a string filter of the set under ChangeFilters while another scans with
  // it: every scan sees one name or the other, never a torn filter (tsan checks the rest).
  auto* filter = new CCLogFilterString("needle");
  m_store.ChangeFilters(
      [&](CCFilterStore& set) { set.AddSubfilter(std::unique_ptr<CCLogFilter>(filter)); });
  std::atomic<bool> done{false};
  std::thread scanner([&] {
    for (int round = 0; round < 3; ++round) {
      int matches = 0;
      CCViewPortScan::Cancel cancel{false};
      CCViewPortScan(m_store, View())
          .Run(
              0, true, [&](const CCLogFilterEntry& entry) { return filter->Matches(entry); },
              [&](int) { return ++matches, true; }, cancel);
      // Each text holds "needle" or "hay", so a scan finds something under either name.
      EXPECT_GT(matches, 0);
    }
    done = true;
  });
  for (int i = 0; !done; ++i) {
    // Alternates the names, starting with "hay", until the scanner has done its three rounds.
    m_store.ChangeFilters([&](CCFilterStore&) { filter->SetName(i % 2 ? "needle" : "hay"); });
    // Paced as a user's edits would be, so that the scan gets the store between them.
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  // The thread uses locals of this test by reference and must end before they do.
  scanner.join();
}

}  // namespace
