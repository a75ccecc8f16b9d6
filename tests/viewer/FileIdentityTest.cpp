// The texts of entries already read stay those of the file they were read from, whatever happens
// to the file afterwards: rotated away by the engine, deleted, renamed, replaced or cut.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/platform/ChildProcess.h"
#include "tests/viewer/KlfBuilder.h"
#include "tests/viewer/StoreFixture.h"
#include "viewer/core/CCLogEntryStore.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class FileIdentityTest : public StoreFixture {
 protected:
  std::string OpenAndRead(const std::string& bytes) {
    const std::string path = m_dir.Write("20240101120000.klf", bytes);
    EXPECT_TRUE(m_store.OpenLogFile(path.c_str()));
    m_store.PollFiles();
    return path;
  }
  // Every text read again through new handles (no text copied earlier is reused).
  std::vector<std::string> FreshTexts() {
    std::vector<std::string> texts;
    for (std::uint32_t index = 0; index < m_store.GetEntryCount(); ++index)
      texts.push_back(m_store.MakeEntry(index).GetText());
    return texts;
  }
};

std::string TwoEntries() {
  return KlfBuilder()
      .Record(1, 100, 1, 3, "first entry")
      .Record(2, 101, 1, 3, "second entry")
      .bytes;
}

// What is done to the file after its entries were read, and what the store shows then.
struct FileChange {
  const char* name;
  std::function<void(const TempDir& dir, const std::string& path)> change;
  std::vector<std::string> texts;
};

TEST_F(FileIdentityTest, EntriesKeepTheirTextsWhateverHappensToTheirFile) {
  // Records of the same level, time and size as the first two, other texts.
  const std::string rewritten =
      KlfBuilder().Record(1, 100, 1, 3, "FOREIGN one").Record(2, 101, 1, 3, "FOREIGN  two").bytes;
  const FileChange changes[] = {
      {"deleted",
       [](const TempDir&, const std::string& path) { std::filesystem::remove(path); },
       {"first entry", "second entry"}},
      {"renamed away",
       [](const TempDir& dir, const std::string& path) {
         std::filesystem::rename(path, dir / "elsewhere.klf");
       },
       {"first entry", "second entry"}},
      {"replaced by another file: read as new entries",
       [](const TempDir& dir, const std::string& path) {
         std::filesystem::rename(
             dir.Write("new.klf", KlfBuilder().Record(4, 200, 1, 3, "new").bytes), path);
       },
       {"first entry", "second entry", "new"}},
      {"deleted and created again",
       [](const TempDir& dir, const std::string& path) {
         std::filesystem::remove(path);
         dir.Write(std::filesystem::path(path).filename(),
                   KlfBuilder().Record(4, 200, 1, 3, "again").bytes);
       },
       {"first entry", "second entry", "again"}},
      {"cut to nothing in place and rewritten longer: never the new bytes as old texts",
       [&rewritten](const TempDir&, const std::string& path) {
         std::ofstream(path, std::ios::binary | std::ios::trunc)
             << rewritten + KlfBuilder::RecordBytes(4, 102, 1, 3, "third");
       },
       {"<read-error>", "<read-error>", "FOREIGN one", "FOREIGN  two", "third"}},
      {"cut in place and rewritten shorter with a record of the same shape",
       [](const TempDir&, const std::string& path) {
         std::ofstream(path, std::ios::binary | std::ios::trunc)
             << KlfBuilder().Record(1, 100, 1, 3, "FOREIGN one").bytes;
       },
       {"<read-error>", "<read-error>", "FOREIGN one"}},
      {"cut in place into the entries read: those before the cut keep their texts",
       [](const TempDir&, const std::string& path) {
         std::filesystem::resize_file(path, std::filesystem::file_size(path) - 5);
       },
       {"first entry", "", "first entry"}},
  };
  for (const FileChange& c : changes) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    CCLogStore store(0, nullptr, false);
    const std::string path = dir.Write("20240101120000.klf", TwoEntries());
    store.OpenLogFile(path.c_str());
    store.PollFiles();
    ASSERT_EQ(store.GetEntryCount(), 2u);
    c.change(dir, path);
    store.PollFiles();
    store.PollFiles();
    std::vector<std::string> texts;
    for (std::uint32_t index = 0; index < store.GetEntryCount(); ++index)
      texts.push_back(store.MakeEntry(index).GetText());
    EXPECT_THAT(texts, ElementsAreArray(c.texts));
  }
}

// A record being written that is rolled back (the file cut within its unread tail) and written
// again: every entry once.
TEST_F(FileIdentityTest, ACutInTheUnreadTailIsTheSameFile) {
  const std::string complete = TwoEntries();
  const std::string path =
      OpenAndRead(complete + KlfBuilder::RecordBytes(1, 102, 1, 3, "torn").substr(0, 9));
  std::filesystem::resize_file(path, complete.size());
  m_store.PollFiles();
  Append(path, KlfBuilder::RecordBytes(1, 102, 1, 3, "third entry"));
  m_store.PollFiles();
  EXPECT_THAT(FreshTexts(), ElementsAre("first entry", "second entry", "third entry"));
}

// Cut and grown past the old size between two polls: the file is read again from its header.
TEST_F(FileIdentityTest, ACutAndRegrownFileIsANewFile) {
  const std::string path = OpenAndRead(TwoEntries());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      << KlfBuilder()
             .Record(1, 300, 1, 3, "D0")
             .Record(1, 301, 1, 3, "D1")
             .Record(1, 302, 1, 3, "D2 is longer than both")
             .bytes;
  m_store.PollFiles();
  m_store.PollFiles();
  EXPECT_THAT(FreshTexts(),
              ElementsAre("<read-error>", "<read-error>", "D0", "D1", "D2 is longer than both"));
}

// More files than the store keeps mapped: the oldest are copied into memory, every text stays.
TEST_F(FileIdentityTest, TextsOfMoreFilesThanAreKeptMappedStay) {
  const std::string path = m_dir / "20240101120000.klf";
  std::vector<std::string> expected;
  for (std::size_t round = 0; round < CCLogStore::kMaxMappedFiles + 6; ++round) {
    const std::string text = "text of file " + std::to_string(round);
    std::filesystem::rename(m_dir.Write("next.klf", KlfBuilder().Record(1, 1, 1, 3, text).bytes),
                            path);
    if (round == 0) m_store.OpenLogFile(path.c_str());
    m_store.PollFiles();
    m_store.PollFiles();
    expected.push_back(text);
  }
  EXPECT_THAT(FreshTexts(), ElementsAreArray(expected));
}

// The engine deletes the oldest files of a run (LogMaxFiles) while the store has them open.
TEST_F(FileIdentityTest, FilesRotatedAwayByTheEngineKeepTheirTexts) {
  constexpr int kMessages = 100;
  std::atomic<bool> writerDone = false;
  orx::platform::ChildResult result;
  std::thread writer([&] {
    result = orx::platform::RunChildProcess(
        {KLF_TEST_WRITER, m_dir.Path(), "1", std::to_string(kMessages), "25", "1"}, {}, "", 120000);
    writerDone = true;
  });
  // Follows the run as the writer goes, then reads what remains.
  int idleRounds = 0;
  while (!writerDone || idleRounds < 3) {
    const bool finished = writerDone.load();
    if (m_store.Files().empty()) {
      const std::string first = CCLogStore::FindLatestLog(m_dir / "Live");
      if (!first.empty()) m_store.OpenLogFile(first.c_str());
    }
    m_store.PollFiles();
    const bool appended = m_store.AppendNextLog();
    idleRounds = finished && !appended ? idleRounds + 1 : 0;
    if (!finished) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  writer.join();
  ASSERT_EQ(result.exitStatus, 0) << result.output;
  // A new file at most every second; the engine kept the last one only.
  ASSERT_GE(m_store.Files().size(), 2u);
  ASSERT_FALSE(std::filesystem::exists(m_store.Files().front()->Path()));
  // Every entry but the announcements of the writer's names is one of its messages.
  std::vector<std::string> messages;
  for (const std::string& text : FreshTexts()) {
    if (!text.starts_with("Module '") && !text.starts_with("Case '")) messages.push_back(text);
  }
  std::vector<std::string> expected;
  for (int number = 0; number < kMessages; ++number)
    expected.push_back("message " + std::to_string(number) + " " + std::string(60, '.'));
  EXPECT_THAT(messages, ElementsAreArray(expected));
}

// The next file of a run follows a file that is gone, and a file of the run renamed while open
// is not read a second time under its new name.
TEST_F(FileIdentityTest, TheNextFileFollowsAFileRotatedAwayOrRenamed) {
  const std::string run = m_dir / "Chan/LOG_2024_03_01/RUN20240301100000";
  std::filesystem::create_directories(run);
  const auto write = [&](const std::string& name, const std::string& text) {
    return m_dir.Write("Chan/LOG_2024_03_01/RUN20240301100000/" + name,
                       KlfBuilder().Record(1, 1, 1, 3, text).bytes);
  };
  const std::string first = write("20240301100000.klf", "first");
  write("20240301100005.klf", "second");
  ASSERT_TRUE(m_store.OpenLogFile(first.c_str()));
  m_store.PollFiles();
  std::filesystem::remove(first);
  ASSERT_TRUE(m_store.AppendNextLog());
  m_store.PollFiles();
  std::filesystem::rename(run + "/20240301100005.klf", run + "/20240301100007.klf");
  write("20240301100009.klf", "third");
  ASSERT_TRUE(m_store.AppendNextLog());
  m_store.PollFiles();
  EXPECT_FALSE(m_store.AppendNextLog());
  EXPECT_THAT(FreshTexts(), ElementsAre("first", "second", "third"));
}

}  // namespace
