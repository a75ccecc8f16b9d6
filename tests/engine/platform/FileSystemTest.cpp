/*
 * Exercises the file helpers against real files in a temporary directory: status, creating and
 * removing directories, wildcard matching and sorted listings. Matching is tested on plain strings
 * first, and the listing tests then apply such patterns to directory entries. Within a test the
 * steps build on each other, since later checks rely on what earlier ones created or removed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/DirectoryListing.h"
#include "engine/platform/FileSystem.h"
#include "support/TempDir.h"

namespace {

using namespace orx::platform;

TEST(FileSystem, StatusReportsSizeKindAndModificationTime) {
  TempDir dir;
  const std::string file = dir.Write("a.bin", std::string(1234, 'x'));
  // utimensat takes the access time first and the modification time second; fixing both makes the
  // expected value independent of the clock.
  const timespec times[2] = {{1331125509, 0}, {1331125509, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

  const std::optional<FileStatus> status = GetFileStatus(file);
  ASSERT_TRUE(status);
  EXPECT_FALSE(status->isDirectory);
  EXPECT_EQ(status->size, 1234);
  EXPECT_EQ(status->modificationTime, 1331125509);
  EXPECT_TRUE(GetFileStatus(dir.Path())->isDirectory);
  EXPECT_FALSE(GetFileStatus(dir / "missing"));
}

TEST(FileSystem, CreatesAndRemovesDirectories) {
  TempDir dir;
  EXPECT_TRUE(CreateDirectories(dir / "a/b/c"));
  EXPECT_TRUE(CreateDirectories(dir / "a/b/c/"));  // existing levels are fine
  EXPECT_TRUE(CreateDirectories(dir / "a//b/d"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/d"));
  dir.Write("a/file", "x");
  // A regular file in the middle of the path cannot be passed through, so creation fails.
  EXPECT_FALSE(CreateDirectories(dir / "a/file/sub"));
  EXPECT_FALSE(CreateDirectories(""));

  // At this point b holds both c and d. Removing c below still leaves d, so b exists when
  // RemoveFile is tried on it and is refused for being a directory, not for being absent.
  EXPECT_FALSE(RemoveDirectory(dir / "a/b"));  // not empty
  EXPECT_TRUE(RemoveDirectory(dir / "a/b/c"));
  EXPECT_FALSE(RemoveDirectory(dir / "a/b/c"));
  EXPECT_FALSE(RemoveFile(dir / "a/b"));  // a directory is not a file
  EXPECT_TRUE(RemoveFile(dir / "a/file"));
  EXPECT_FALSE(RemoveFile(dir / "a/file"));
}

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

class Wildcard : public testing::TestWithParam<MatchCase> {};

TEST_P(Wildcard, MatchesStarAndQuestionMark) {
  EXPECT_EQ(WildcardMatch(GetParam().pattern, GetParam().name), GetParam().matches)
      << GetParam().pattern << " vs " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Wildcard,
    testing::Values(MatchCase{"LOG_????_??_??", "LOG_2012_03_07", true},
                    MatchCase{"LOG_????_??_??", "LOG_2012_03_7", false},
                    MatchCase{"LOG_????_??_??", "LOG_2012_03_077", false},
                    MatchCase{"RUN??????????????", "RUN20120307140509", true},
                    MatchCase{"??????????????.*", "20120307140509.klf", true},
                    MatchCase{"??????????????.*", "20120307140509klf", false},
                    MatchCase{"*", "", true}, MatchCase{"*", "..", true}, MatchCase{"?", "", false},
                    MatchCase{"", "", true}, MatchCase{"", "a", false},
                    MatchCase{"a*b*c", "aXXbYYbZc", true}, MatchCase{"a*b*c", "aXXbYYbZ", false},
                    MatchCase{"*.klf", "x.KLF", false}, MatchCase{"**a", "bbba", true},
                    MatchCase{"[ab]", "a", false}, MatchCase{"[ab]", "[ab]", true}));

TEST(DirectoryListing, ListsMatchesInByteOrder) {
  TempDir dir;
  for (const char* name : {"b.klf", "B.klf", "a.klf", "\xc3\xa4.klf", "a.txt", "_.klf"})
    dir.Write(name, "");
  ASSERT_TRUE(CreateDirectories(dir / "sub.klf"));
  std::vector<std::string> names;

  ASSERT_TRUE(ListDirectory(dir.Path(), "*.klf", names));
  // By byte value B is 0x42, the underscore 0x5F, a 0x61 and s 0x73. The name starting with 0xC3
  // comes last only when bytes compare as unsigned; as signed values it would come first. The
  // directory sub.klf is listed like a file.
  EXPECT_EQ(names, (std::vector<std::string>{"B.klf", "_.klf", "a.klf", "b.klf", "sub.klf",
                                             "\xc3\xa4.klf"}));

  // names still holds the six earlier entries, so this also shows that a listing replaces the old
  // contents.
  ASSERT_TRUE(ListDirectory(dir.Path(), "?.txt", names));
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt"}));

  dir.Write("sub.klf/inner.klf", "");
  // The pattern may carry a directory part, which is left out of the names returned; a bare star
  // also matches the "." and ".." entries.
  ASSERT_TRUE(ListDirectory(dir.Path(), "sub.klf/*", names));
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "inner.klf"}));

  // Finding no match gives false, just as a missing directory does, and leaves the list empty.
  EXPECT_FALSE(ListDirectory(dir.Path(), "*.htm", names));
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(ListDirectory(dir / "missing", "*", names));
}

}  // namespace
