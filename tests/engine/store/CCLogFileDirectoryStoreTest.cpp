/*
 * Builds a small tree of day, run and log-file entries on disk for the fixture tests, then checks
 * what the store lists when it scans and what is left after it prunes. Scans are judged through
 * the store's entry tree, while pruning is judged by reading the disk again, so a store whose own
 * records disagree with the disk would be caught. The closing test needs no disk: it builds
 * directory entries by hand to pin down their order and paths.
 */
#include "engine/store/CCLogFileDirectoryStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Parent directories come first because an ofstream does not create them. The stream is a
// temporary, so the file is flushed and closed when the function returns and its size can be
// relied on.
void WriteFile(const fs::path& path, std::size_t size) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

// Five runs on two days, each with one log file, plus things that are no runs.
class DirectoryStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* run : {"LOG_2012_03_06/RUN20120306100000", "LOG_2012_03_06/RUN20120306110000",
                            "LOG_2012_03_07/RUN20120307090000", "LOG_2012_03_07/RUN20120307100000",
                            "LOG_2012_03_07/RUN20120307110000"}) {
      // Drops the three letters "RUN", so RUN20120306100000 holds 20120306100000.klf.
      const std::string digits = fs::path(run).filename().string().substr(3);
      WriteFile(m_root / run / (digits + ".klf"), 10);
    }
    // Gives this run a second file, later in name order and 3 bytes instead of 10, so that a test
    // can tell the two apart by size.
    WriteFile(m_root / "LOG_2012_03_07/RUN20120307090000/20120307090500.klf", 3);
    WriteFile(m_root / "20120101000000.klf", 1);  // a loose file of a run without subdirectories
    WriteFile(m_root / "LOG_2012_03_08", 1);      // a file, not a day directory
    // Named like a run but not inside a LOG_ directory, so pruning must leave it alone.
    fs::create_directories(m_root / "other/RUN20120308000000");
  }

  // Lists runs as "day/run" straight from the disk. An empty day adds nothing to the result, so
  // tests about empty days check the directory itself.
  std::vector<std::string> Runs() const {
    std::vector<std::string> runs;
    for (const auto& day : fs::directory_iterator(m_root)) {
      if (!day.is_directory() || !day.path().filename().string().starts_with("LOG_")) continue;
      for (const auto& run : fs::directory_iterator(day)) {
        runs.push_back(day.path().filename().string() + "/" + run.path().filename().string());
      }
    }
    // Directory iteration has no defined order. The fixed-width dates in the names make sorted
    // order the same as age order.
    std::sort(runs.begin(), runs.end());
    return runs;
  }

  TempDir m_temp;
  // Initialised from m_temp, so it must stay declared after it.
  fs::path m_root = m_temp.Path();
};

TEST_F(DirectoryStoreTest, ScanListsDaysRunsAndFilesOldestFirst) {
  CCLogFileDirectoryStore store(m_root.string());
  store.ScanRuns();
  // Two, not three or four: the plain file LOG_2012_03_08 and the directory "other" are not listed
  // as days.
  ASSERT_EQ(store.Children().size(), 2u);
  const CCDirEntry& day = *store.Children()[1];
  EXPECT_EQ(day.Name(), "LOG_2012_03_07");
  EXPECT_EQ(day.GetKind(), CCDirEntry::kDayDirectory);
  ASSERT_EQ(day.Children().size(), 3u);
  CCDirEntry& run = *day.Children()[0];
  EXPECT_EQ(run.Name(), "RUN20120307090000");
  EXPECT_EQ(run.Size(), -1);
  ASSERT_EQ(run.Children().size(), 2u);
  CCDirEntry& file = *run.Children()[1];
  EXPECT_EQ(file.Name(), "20120307090500.klf");
  EXPECT_EQ(file.GetKind(), CCDirEntry::kFile);
  EXPECT_EQ(file.Size(), 3);
  EXPECT_EQ(file.FullPath(),
            m_root.string() + "/LOG_2012_03_07/RUN20120307090000/20120307090500.klf");
  EXPECT_EQ(file.RelativePath(), "./LOG_2012_03_07/RUN20120307090000/20120307090500.klf");
  EXPECT_EQ(store.RelativePath(), ".");
}

TEST_F(DirectoryStoreTest, ScanOfOneRunAndOfLooseFiles) {
  CCLogFileDirectoryStore store(m_root.string());
  store.ScanRun("LOG_2012_03_07", "RUN20120307090000", "??????????????.klf");
  ASSERT_EQ(store.Children().size(), 1u);
  ASSERT_EQ(store.Children()[0]->Children().size(), 1u);
  EXPECT_EQ(store.Children()[0]->Children()[0]->Children().size(), 2u);
  // Scanning again with the same store replaces the earlier result: the day found by ScanRun is
  // gone and the loose file is the single child.
  store.ScanFiles("??????????????.klf");
  ASSERT_EQ(store.Children().size(), 1u);
  EXPECT_EQ(store.Children()[0]->Name(), "20120101000000.klf");
}

struct PruneCase {
  int keep;
  // Counts runs, not files: keeping 2 gives 3, although those three runs hold four files.
  int deleted;
  std::vector<std::string> remaining;
};

class PruneOldRunsTest : public DirectoryStoreTest,
                         public testing::WithParamInterface<PruneCase> {};

TEST_P(PruneOldRunsTest, DeletesOldestRunsAndEmptiedDays) {
  CCLogFileDirectoryStore store(m_root.string());
  EXPECT_EQ(store.PruneOldRuns(GetParam().keep), GetParam().deleted);
  EXPECT_EQ(Runs(), GetParam().remaining);
  // The three newest runs all lie on 7 March, so the earlier day survives only when a fourth run
  // is kept.
  EXPECT_EQ(fs::exists(m_root / "LOG_2012_03_06"), GetParam().keep >= 4);
  EXPECT_TRUE(fs::exists(m_root / "20120101000000.klf"));
  EXPECT_TRUE(fs::exists(m_root / "other/RUN20120308000000"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PruneOldRunsTest,
    testing::Values(
        PruneCase{2, 3, {"LOG_2012_03_07/RUN20120307100000", "LOG_2012_03_07/RUN20120307110000"}},
        PruneCase{4,
                  1,
                  {"LOG_2012_03_06/RUN20120306110000", "LOG_2012_03_07/RUN20120307090000",
                   "LOG_2012_03_07/RUN20120307100000", "LOG_2012_03_07/RUN20120307110000"}},
        PruneCase{10,
                  0,
                  {"LOG_2012_03_06/RUN20120306100000", "LOG_2012_03_06/RUN20120306110000",
                   "LOG_2012_03_07/RUN20120307090000", "LOG_2012_03_07/RUN20120307100000",
                   "LOG_2012_03_07/RUN20120307110000"}},
        PruneCase{0, 5, {}}));

TEST_F(DirectoryStoreTest, RunHoldingForeignFilesKeepsThemAndItsDay) {
  WriteFile(m_root / "LOG_2012_03_06/RUN20120306100000/notes.txt", 1);
  CCLogFileDirectoryStore store(m_root.string());
  // Keeping 3 selects both runs of 6 March. The first loses its log file but stays because of
  // notes.txt, and so its day stays too; the second disappears entirely.
  store.PruneOldRuns(3);
  EXPECT_TRUE(fs::exists(m_root / "LOG_2012_03_06/RUN20120306100000/notes.txt"));
  EXPECT_FALSE(fs::exists(m_root / "LOG_2012_03_06/RUN20120306100000/20120306100000.klf"));
  EXPECT_FALSE(fs::exists(m_root / "LOG_2012_03_06/RUN20120306110000"));
}

// Another process that starts a run creates its day directory first and its run directory
// next; a pruning in between must leave that day alone, before the runs and after them.
TEST_F(DirectoryStoreTest, EmptyDayIsAnotherProcessesRunInTheMaking) {
  // Keeping 10 removes no run and keeping 0 removes all five, so the empty days are tested both
  // beside surviving runs and when everything else goes. The order matters, since the second round
  // needs the runs the first one left.
  for (const int keep : {10, 0}) {
    fs::create_directories(m_root / "LOG_2012_03_05");
    fs::create_directories(m_root / "LOG_2012_03_09");
    CCLogFileDirectoryStore(m_root.string()).PruneOldRuns(keep);
    EXPECT_TRUE(fs::exists(m_root / "LOG_2012_03_05")) << "keep " << keep;
    EXPECT_TRUE(fs::exists(m_root / "LOG_2012_03_09")) << "keep " << keep;
  }
  EXPECT_EQ(Runs(), std::vector<std::string>{});
}

TEST(DirEntryTest, ChildrenInByteOrderAndEqualNamesInArrivalOrder) {
  CCDirEntry root("r", nullptr, CCDirEntry::kRoot, -1);
  // The reference is held across three more insertions and compared by address below, so entries
  // must not move in memory when siblings are added or sorted in before them.
  CCDirEntry& firstB = root.AddChild("b", CCDirEntry::kFile, 1);
  root.AddChild("\xE4", CCDirEntry::kFile, 2);  // above every ASCII name in byte order
  root.AddChild("a", CCDirEntry::kFile, 3);
  CCDirEntry& secondB = root.AddChild("b", CCDirEntry::kFile, 4);
  ASSERT_EQ(root.Children().size(), 4u);
  EXPECT_EQ(root.Children()[0]->Name(), "a");
  EXPECT_EQ(root.Children()[1].get(), &firstB);
  EXPECT_EQ(root.Children()[2].get(), &secondB);
  EXPECT_EQ(root.Children()[3]->Name(), "\xE4");
  EXPECT_EQ(secondB.FullPath(), "r/b");
  EXPECT_EQ(secondB.Parent(), &root);
}

}  // namespace
