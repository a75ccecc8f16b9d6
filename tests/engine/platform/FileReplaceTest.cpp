/*
 * Runs writes to paths in a temporary directory of each test's own, and to one device node, then
 * looks at the file system to see what became of the path. The table pairs a function that
 * prepares a path with one that checks it, and a single parameterized test runs each pair around
 * the same write. Targets that need a second thread, a refusal, staging in separate steps or root
 * have tests of their own. Many checks also count directory entries, so that a leftover staging
 * file fails the test.
 */
#include "engine/platform/FileReplace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>

#include "support/TempDir.h"

namespace {

using namespace orx::platform;

// Uses lstat, so a symbolic link is reported as itself and not as its target. The status starts
// zeroed: if the path is missing, the mode stays 0 and no file type check matches.
struct stat StatusOf(const std::string& path) {
  struct stat status {};
  lstat(path.c_str(), &status);
  return status;
}

// Reads until end of file, which on a FIFO comes only once the writer has closed its end. A file
// that can't be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Counts direct entries only; a subdirectory counts as one, whatever it holds.
bool OnlyEntry(const TempDir& dir, std::size_t expected) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    ++count;
  return count == expected;
}

// One kind of path a user may name, with what must hold after a write to it.
struct WriteCase {
  const char* name;
  std::function<std::string(const TempDir&)> make;  // returns the path to write
  std::function<void(const TempDir&, const std::string&)> check;
};

const WriteCase kCases[] = {
    {"NewFile", [](const TempDir& dir) { return dir / "new.txt"; },
     [](const TempDir& dir, const std::string& path) {
       EXPECT_EQ(ReadFile(path), "content");
       EXPECT_TRUE(S_ISREG(StatusOf(path).st_mode));
       EXPECT_TRUE(OnlyEntry(dir, 1)) << "no staging left behind";
     }},
    {"RegularFileKeepsMode",
     [](const TempDir& dir) {
       // The old text is longer than the new one, so an overwrite that didn't truncate would leave
       // a tail behind and fail the comparison.
       const std::string path = dir.Write("old.txt", "old content, longer");
       chmod(path.c_str(), 0640);
       return path;
     },
     [](const TempDir& dir, const std::string& path) {
       EXPECT_EQ(ReadFile(path), "content");
       // The mask drops the file type bits: a regular file's 0100640 becomes 0640.
       EXPECT_EQ(StatusOf(path).st_mode & 07777, 0640u);
       EXPECT_TRUE(OnlyEntry(dir, 1));
     }},
    {"SymlinkTargetWrittenLinkKept",
     [](const TempDir& dir) {
       std::filesystem::create_directory(dir / "real");
       dir.Write("real/target.txt", "old");
       // A relative link target is resolved from the link's own directory, not from the working
       // directory of the test.
       std::filesystem::create_symlink("real/target.txt", dir / "link.txt");
       std::filesystem::create_symlink("link.txt", dir / "link2.txt");  // two hops
       return dir / "link2.txt";
     },
     [](const TempDir& dir, const std::string& path) {
       EXPECT_TRUE(S_ISLNK(StatusOf(path).st_mode));
       EXPECT_TRUE(S_ISLNK(StatusOf(dir / "link.txt").st_mode));
       EXPECT_EQ(dir.Read("real/target.txt"), "content");
       // A staging file left beside the real target would make this 2.
       EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "real"), {}), 1);
     }},
    {"DanglingSymlinkCreatesItsTarget",
     [](const TempDir& dir) {
       std::filesystem::create_symlink("later.txt", dir / "link.txt");
       return dir / "link.txt";
     },
     [](const TempDir& dir, const std::string& path) {
       EXPECT_TRUE(S_ISLNK(StatusOf(path).st_mode));
       EXPECT_EQ(dir.Read("later.txt"), "content");
     }},
    {"CharacterDeviceStaysADevice", [](const TempDir&) { return std::string("/dev/null"); },
     [](const TempDir&, const std::string& path) { EXPECT_TRUE(S_ISCHR(StatusOf(path).st_mode)); }},
};

class UserFileWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(UserFileWrite, WritesByTheRules) {
  TempDir dir;
  const std::string path = GetParam().make(dir);
  std::string error;
  ASSERT_TRUE(WriteUserFile(path, "content", WriteOptions{}, error)) << error;
  GetParam().check(dir, path);
}

// The name function replaces the index in each test's name, so case names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Targets, UserFileWrite, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UserFileWriteSpecial, FifoIsWrittenAndStaysAFifo) {
  TempDir dir;
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO blocks until its other end is opened too, so the reader needs its own thread. A
  // deferred task would only start at get(), after the write.
  auto reader = std::async(std::launch::async, [&] { return ReadFile(fifo); });
  std::string error;
  ASSERT_TRUE(WriteUserFile(fifo, "through the pipe", WriteOptions{}, error)) << error;
  EXPECT_EQ(reader.get(), "through the pipe");
  EXPECT_TRUE(S_ISFIFO(StatusOf(fifo).st_mode));
}

TEST(UserFileWriteSpecial, DirectoryAndMissingDirectoryAreRefused) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(WriteUserFile(dir.Path(), "x", WriteOptions{}, error));
  EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
  EXPECT_FALSE(WriteUserFile(dir / "missing/file", "x", WriteOptions{}, error));
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
  EXPECT_TRUE(OnlyEntry(dir, 0));
}

TEST(UserFileWriteSpecial, DashIsStandardOutputOnlyWhereAllowed) {
  TempDir dir;
  WriteTarget target;
  std::string error;
  ASSERT_TRUE(ResolveWriteTarget("-", WriteOptions{.allowStandardOutput = true}, target, error));
  EXPECT_EQ(target.kind, WriteTargetKind::StandardOutput);
  // Without the option, "-" is an ordinary relative file name, and Missing relies on the working
  // directory holding no such file.
  ASSERT_TRUE(ResolveWriteTarget("-", WriteOptions{}, target, error));
  EXPECT_EQ(target.kind, WriteTargetKind::Missing);
}

TEST(UserFileWriteSpecial, StagedFilePublishesLikeAWrite) {
  TempDir dir;
  const std::string path = dir.Write("out.txt", "old");
  chmod(path.c_str(), 0604);
  StagedFile staged;
  std::string error;
  ASSERT_TRUE(staged.Prepare(path, WriteOptions{}, error)) << error;
  EXPECT_EQ(std::filesystem::path(staged.Path()).filename(), "out.txt");
  // The temporary stream is closed at the end of this statement, so its bytes are in the file
  // before Publish runs.
  std::ofstream(staged.Path()) << "staged";
  ASSERT_TRUE(staged.Publish(error)) << error;
  EXPECT_EQ(ReadFile(path), "staged");
  EXPECT_EQ(StatusOf(path).st_mode & 07777, 0604u);
  EXPECT_TRUE(OnlyEntry(dir, 1));
  {
    // The inner scope destroys this object unpublished before the directory is checked again.
    StagedFile discarded;
    ASSERT_TRUE(discarded.Prepare(path, WriteOptions{}, error));
    std::ofstream(discarded.Path()) << "never published";
  }
  EXPECT_EQ(ReadFile(path), "staged");
  EXPECT_TRUE(OnlyEntry(dir, 1));
}

// Owner and group can only be handed to a replacement by root.
TEST(UserFileWriteSpecial, OwnerAndGroupKeptOrRefused) {
  TempDir dir;
  const std::string path = dir.Write("owned.conf", "old");
  if (geteuid() != 0) {
    // A file of this user: its owner is kept by any replacement.
    WriteTarget target;
    std::string error;
    ASSERT_TRUE(ResolveWriteTarget(path, WriteOptions{}, target, error));
    EXPECT_TRUE(target.ownerKept);
    GTEST_SKIP() << "changing a file's owner needs root";
  }
  // As root, a newly created replacement would normally belong to user 0, so an id other than 0
  // shows whether ownership was carried over.
  ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(WriteUserFile(path, "new", WriteOptions{}, error)) << error;
  const struct stat status = StatusOf(path);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(path), "new");
}

}  // namespace
