/*
 * Exercises the read adapter on real files in a temporary directory: splitting text into lines,
 * stopping at section headers, searching, querying, deleting and listing. Reading is stateful,
 * with Open setting the position and ReadLine and ReadLineInSection moving it on, while Contains
 * leaves it alone. End of input and failure to read both appear as -1 with an emptied line, so 0
 * is free to mean an empty line.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/file/CCFileAdapterFactory.h"
#include "support/TempDir.h"

namespace {

// Every line ReadLine delivers, up to and including the first -1 (shown as "<end>").
std::vector<std::string> AllLines(CCFileReadAdapter& reader) {
  std::vector<std::string> lines;
  CCStrStream line;
  // The limit keeps a reader that never reports the end from looping forever; the result then
  // lacks "<end>" and the comparison fails.
  for (int i = 0; i < 10; ++i) {
    const int length = reader.ReadLine(line);
    if (length < 0) {
      EXPECT_TRUE(line.IsEmpty());
      lines.emplace_back("<end>");
      break;
    }
    EXPECT_EQ(length, line.Length());
    lines.emplace_back(line.View());
  }
  return lines;
}

// One file content with the lines expected from it. Both are std::string so that a row can carry a
// NUL byte, given with an explicit length.
struct LinesCase {
  std::string content;
  std::vector<std::string> lines;
};

class ReadLines : public testing::TestWithParam<LinesCase> {};

// A line feed separates lines instead of ending them, so "a\r\nb\r\n" yields "a", "b" and one more
// empty line, and an empty file still yields one empty line. Just the last carriage return before
// a line feed or the end of the file is dropped: "x\r\r\n" gives "x\r", and one at the start of a
// line stays.
TEST_P(ReadLines, SplitsAtLineFeedsAndDropsOneCarriageReturn) {
  TempDir dir;
  const std::string path = dir.Write("f.kcf", GetParam().content);
  const std::unique_ptr<CCFileReadAdapter> reader = CreateFileReadAdapter();
  ASSERT_TRUE(reader->Open(path.c_str()));
  EXPECT_EQ(AllLines(*reader), GetParam().lines);
  // Asking again after the end must keep giving -1 and must clear what the caller's stream held
  // before.
  CCStrStream line("stale");
  EXPECT_EQ(reader->ReadLine(line), -1);
  EXPECT_TRUE(line.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLines,
    testing::Values(LinesCase{"a\r\nb", {"a", "b", "<end>"}},
                    LinesCase{"a\r\nb\r\n", {"a", "b", "", "<end>"}}, LinesCase{"", {"", "<end>"}},
                    LinesCase{"\n", {"", "", "<end>"}},
                    LinesCase{"x\r\r\ny\n", {"x\r", "y", "", "<end>"}},
                    LinesCase{"last\r", {"last", "<end>"}},
                    LinesCase{"\rx\r\n", {"\rx", "", "<end>"}},
                    LinesCase{std::string("n\0ul\n", 5), {std::string("n\0ul", 4), "", "<end>"}}));

TEST(CCFileReadAdapter, LinesHaveNoLengthLimit) {
  TempDir dir;
  // The odd 17 bytes keep the long line from ending on a round block boundary, and the short lines
  // around it show that reading resumes at the right place.
  const std::string longLine(3 * 1024 * 1024 + 17, 'x');
  const std::string path = dir.Write("long.kcf", "short\n" + longLine + "\r\nafter");
  CCFileReadAdapter reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  CCStrStream line;
  EXPECT_EQ(reader.ReadLine(line), 5);
  EXPECT_EQ(reader.ReadLine(line), static_cast<int>(longLine.size()));
  EXPECT_EQ(line.View(), longLine);
  EXPECT_EQ(reader.ReadLine(line), 5);
  EXPECT_EQ(reader.ReadLine(line), -1);
}

TEST(CCFileReadAdapter, ReadLineInSectionStopsInFrontOfTheNextHeader) {
  TempDir dir;
  const std::string path = dir.Write("s.tpl", "[HEAD]\r\none\r\n[BODY]\r\ntwo\n");
  CCFileReadAdapter reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  CCStrStream line;
  EXPECT_EQ(reader.ReadLineInSection(line), -1);  // at a header, nothing read
  // ReadLineInSection does not consume a header, so a caller has to step over it with ReadLine
  // before reading the section's body.
  EXPECT_EQ(reader.ReadLine(line), 6);
  EXPECT_EQ(line, "[HEAD]");
  EXPECT_EQ(reader.ReadLineInSection(line), 3);
  EXPECT_EQ(line, "one");
  line.Assign("stale");
  EXPECT_EQ(reader.ReadLineInSection(line), -1);
  EXPECT_TRUE(line.IsEmpty());
  EXPECT_EQ(reader.ReadLineInSection(line), -1);
  EXPECT_EQ(reader.ReadLine(line), 6);
  EXPECT_EQ(line, "[BODY]");
  EXPECT_EQ(reader.ReadLineInSection(line), 3);
  // The line feed after "two" leaves an empty last line, which comes back as 0; the -1 that
  // follows is the end of the file, not a header.
  EXPECT_EQ(reader.ReadLineInSection(line), 0);
  EXPECT_EQ(reader.ReadLineInSection(line), -1);
}

TEST(CCFileReadAdapter, ContainsSearchesTheLastOpenedFileWithoutDisturbingReading) {
  TempDir dir;
  const std::string path = dir.Write("c.txt", "first line\r\nsecond %MESSAGE% line\r\nthird");
  CCFileReadAdapter reader;
  EXPECT_EQ(reader.Contains("first"), 0);  // no file opened yet
  ASSERT_TRUE(reader.Open(path.c_str()));
  CCStrStream line;
  reader.ReadLine(line);
  // The matches lie beyond the one line read so far, yet the second line must still be the next
  // one delivered further down.
  EXPECT_EQ(reader.Contains("%MESSAGE%"), 1);
  EXPECT_EQ(reader.Contains("third"), 1);
  EXPECT_EQ(reader.Contains("line\r"), 0);  // the carriage return is not part of a line
  EXPECT_EQ(reader.Contains("fourth"), 0);
  EXPECT_EQ(reader.Contains(""), 0);
  EXPECT_EQ(reader.Contains(nullptr), 0);
  EXPECT_EQ(reader.ReadLine(line), 21);
  EXPECT_EQ(line, "second %MESSAGE% line");
}

TEST(CCFileReadAdapter, FileQueriesAndFailures) {
  TempDir dir;
  const std::string file = dir.Write("f.klf", "12345");
  // Sets access and modification time to a fixed second, so the query can be compared exactly.
  const timespec times[2] = {{1331125509, 0}, {1331125509, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  const std::string missing = dir / "missing.klf";
  CCFileReadAdapter reader;

  EXPECT_TRUE(reader.Exists(file.c_str()));
  EXPECT_FALSE(reader.Exists(missing.c_str()));
  EXPECT_FALSE(reader.Exists(dir.Path().c_str()));
  EXPECT_EQ(reader.GetFileSize(file.c_str()), 5);
  // The read adapter gives 0 for a missing file, the same as for an empty one, whereas the write
  // adapter's GetFileSize gives -1.
  EXPECT_EQ(reader.GetFileSize(missing.c_str()), 0);
  EXPECT_EQ(reader.GetModificationTime(file.c_str()).Seconds(), 1331125509);
  EXPECT_EQ(reader.GetModificationTime(missing.c_str()).Seconds(), 0);

  EXPECT_FALSE(reader.Open(missing.c_str()));
  EXPECT_FALSE(reader.Open(dir.Path().c_str()));
  CCStrStream line;
  EXPECT_EQ(reader.ReadLine(line), -1);
  // Closing with no file open counts as success.
  EXPECT_TRUE(reader.Close());

  std::filesystem::create_directories(dir / "run/sub");
  // Removal is not recursive: "run" is refused while it contains "sub". Once empty, it is still
  // refused by RemoveFile, which does not take directories.
  EXPECT_FALSE(reader.RemoveDirectory((dir / "run").c_str()));
  EXPECT_TRUE(reader.RemoveDirectory((dir / "run/sub").c_str()));
  EXPECT_FALSE(reader.RemoveFile((dir / "run").c_str()));
  EXPECT_TRUE(reader.RemoveFile(file.c_str()));
  EXPECT_FALSE(reader.RemoveFile(file.c_str()));
}

// A FIFO at the path of a configuration or template file is refused at once. Should a query
// wait for a writer instead, the test opens the FIFO for writing after a while to release it.
TEST(CCFileReadAdapter, FifoIsRefusedWithoutWaitingForAWriter) {
  TempDir dir;
  const std::string fifo = dir / "config.kcf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  CCFileReadAdapter reader;
  const std::pair<const char*, std::function<bool()>> queries[] = {
      {"Open", [&] { return reader.Open(fifo.c_str()); }},
      {"Exists", [&] { return reader.Exists(fifo.c_str()); }},
      {"Contains", [&] { return reader.Contains("[") == 1; }},
  };
  for (const auto& [name, query] : queries) {
    // The async policy forces a separate thread; a deferred call would never become ready in
    // wait_for. The future's destructor waits for that thread, so a stuck query has to be released
    // or the whole test would hang.
    std::future<bool> answer = std::async(std::launch::async, query);
    if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << name << " waits for a writer of the FIFO";
      // With O_NONBLOCK this open fails at once if no reader has the FIFO open, instead of
      // blocking the test too.
      const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      answer.wait();
      close(writer);
    }
    EXPECT_FALSE(answer.get()) << name;
  }
}

// The files are created with the later name first, so creation order would not pass. Fourteen
// question marks demand exactly fourteen characters, which rules out "x.klf".
TEST(CCFileReadAdapter, ListsMatchingNamesInByteOrder) {
  TempDir dir;
  for (const char* name :
       {"20120307140510.klf", "20120307140509.klf", "20120307140509.txt", "x.klf"}) {
    dir.Write(name, "");
  }
  CCFileReadAdapter reader;
  CCStrStreamList names;
  names.Append(CCStrStream("stale"));
  ASSERT_TRUE(reader.ListDirectory(dir.Path().c_str(), "??????????????.klf", names));
  std::vector<std::string> listed;
  for (const CCStrStream& name : names) listed.emplace_back(name.View());
  EXPECT_EQ(listed, (std::vector<std::string>{"20120307140509.klf", "20120307140510.klf"}));

  // No match is reported as false, and the names from the previous listing are cleared.
  EXPECT_FALSE(reader.ListDirectory(dir.Path().c_str(), "*.htm", names));
  EXPECT_EQ(names.Count(), 0);
}

}  // namespace
