#include "engine/store/RunNavigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/store/LogFileNames.h"
#include "engine/time/CCTime.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A channel directory: a run of two KLF files (and a file of another name), an empty run, a run
// of two KLF files on the next day (the newest holding one) and a newer run without KLF files.
class RunNavigationTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {"LOG_2024_03_01/RUN20240301100000/20240301100000.klf",
                             "LOG_2024_03_01/RUN20240301100000/20240301101000.klf",
                             "LOG_2024_03_01/RUN20240301100000/notes.klf",
                             "LOG_2024_03_02/RUN20240302080000/20240302080000.klf",
                             "LOG_2024_03_02/RUN20240302080000/20240302083000.klf",
                             "LOG_2024_03_02/RUN20240302090000/20240302090000.htm"}) {
      Write(file);
    }
    fs::create_directories(m_channel / "LOG_2024_03_01/RUN20240301120000");
  }

  void Write(const std::string& relative) const {
    fs::create_directories((m_channel / relative).parent_path());
    std::ofstream(m_channel / relative) << "x";
  }

  // The path of a file of the channel ("" stays "").
  std::string At(const std::string& relative) const {
    return relative.empty() ? std::string() : (m_channel / relative).string();
  }

  TempDir m_dir;
  fs::path m_channel = fs::path(m_dir.Path()) / "Chan";
};

TEST(RunNavigationNamesTest, TheKlfPatternHasTheLengthOfTheNamesMade) {
  const std::string name = LogFileName(CCTime(1331129109), "klf");
  EXPECT_EQ(KlfFilePattern(), "??????????????.klf");
  EXPECT_EQ(KlfFilePattern().size(), name.size());
  EXPECT_EQ(name.find('.'), kLogFileStampLength);
}

TEST_F(RunNavigationTest, FindsTheNewestAndNextFilesAndRuns) {
  const std::string firstRun = "LOG_2024_03_01/RUN20240301100000/";
  const std::string newestRun = "LOG_2024_03_02/RUN20240302080000/";
  struct Case {
    const char* what;
    std::function<std::string()> find;
    std::string expected;
  };
  const std::string channel = m_channel.string();
  const Case cases[] = {
      {"no newest file when the newest run holds none", [&] { return NewestFile(channel); }, ""},
      {"first file of the newest run", [&] { return FirstFileOfNewestRun(channel); },
       newestRun + "20240302080000.klf"},
      {"next run skips an empty run",
       [&] { return FirstFileOfNextRun(channel, At(firstRun + "20240301101000.klf")); },
       newestRun + "20240302080000.klf"},
      {"no run after the newest",
       [&] { return FirstFileOfNextRun(channel, At(newestRun + "20240302083000.klf")); }, ""},
      {"next file in a run", [&] { return NextFileInRun(At(firstRun + "20240301100000.klf")); },
       firstRun + "20240301101000.klf"},
      {"the last file of a run has none",
       [&] { return NextFileInRun(At(firstRun + "20240301101000.klf")); }, ""},
      {"a file rotated away still has its next",
       [&] { return NextFileInRun(At(firstRun + "20240301100500.klf")); },
       firstRun + "20240301101000.klf"},
      {"no newest file in a missing directory", [&] { return NewestFile(m_dir / "missing"); }, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.find(), At(c.expected)) << c.what;
  fs::remove_all(m_channel / "LOG_2024_03_02/RUN20240302090000");
  EXPECT_EQ(NewestFile(channel), At(newestRun + "20240302083000.klf"));
  EXPECT_EQ(FilesOfNewestRun(channel), (std::vector{At(newestRun + "20240302080000.klf"),
                                                    At(newestRun + "20240302083000.klf")}));
}

TEST_F(RunNavigationTest, ListingIsKeptUntilItHoldsNoNextFile) {
  const std::string run = "LOG_2024_03_01/RUN20240301100000/";
  RunListing listing;
  EXPECT_EQ(listing.Next(At(run + "20240301100000.klf")), At(run + "20240301101000.klf"));
  // Gone from the disk but still in the kept listing: no second listing was taken.
  fs::remove(m_channel / (run + "20240301101000.klf"));
  EXPECT_EQ(listing.Next(At(run + "20240301100000.klf")), At(run + "20240301101000.klf"));
  // A file added after the listing: found by listing again once the kept one has no next.
  Write(run + "20240301102000.klf");
  EXPECT_EQ(listing.Next(At(run + "20240301101000.klf")), At(run + "20240301102000.klf"));
  // Skipped files are passed over; another directory is listed afresh.
  const auto skipAll = [](const std::string&) { return true; };
  EXPECT_EQ(listing.Next(At(run + "20240301100000.klf"), skipAll), "");
  std::string other = At("LOG_2024_03_02/RUN20240302080000/20240302080000.klf");
  std::replace(other.begin(), other.end(), '/', '\\');
  EXPECT_EQ(listing.Next(other), At("LOG_2024_03_02/RUN20240302080000/20240302083000.klf"));
}

}  // namespace
